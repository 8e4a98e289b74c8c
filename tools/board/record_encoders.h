// The board's file-area and system records written back into bytes, field by field at the
// offsets their readers in src/host take them from. The run never writes these two records; the
// tools write them to make boards, and the tests and fuzz targets to check a read against them.
#ifndef QUENDRIX_TOOLS_BOARD_RECORD_ENCODERS_H_
#define QUENDRIX_TOOLS_BOARD_RECORD_ENCODERS_H_

#include <cstdint>

#include "host/area_record.h"
#include "host/system_record.h"

namespace qx::board {

/// Writes the fields over `area.raw` into `bytes` (kAreaRecordSize bytes).
void encodeAreaRecord(const AreaRecord& area, uint8_t* bytes);

/// Writes the five fields into a record of kSystemRecordSize bytes, leaving its other bytes.
void encodeSystemRecord(const SystemRecord& system, uint8_t* record);

}  // namespace qx::board

#endif  // QUENDRIX_TOOLS_BOARD_RECORD_ENCODERS_H_
