// The host platform layer as one interface: DOS paths, files, clock, screen and console, child
// programs. Every other directory reaches the host through this header only.
#ifndef QUENDRIX_PLATFORM_PLATFORM_H_
#define QUENDRIX_PLATFORM_PLATFORM_H_

#include "platform/child_program.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dos_case.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/path_probe.h"
#include "platform/run_lock.h"
#include "platform/screen.h"
#include "platform/stop_signal.h"
#include "platform/work_file.h"

#endif  // QUENDRIX_PLATFORM_PLATFORM_H_
