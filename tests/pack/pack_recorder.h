// The panel operations of the packing steps as a test sees them: every one noted in order.
#ifndef QUENDRIX_TESTS_PACK_PACK_RECORDER_H_
#define QUENDRIX_TESTS_PACK_PACK_RECORDER_H_

#include <cmath>
#include <string>
#include <vector>

#include "pack/packing.h"

namespace qx::testing {

class PackRecorder : public PackProgress {
 public:
  void showStep(Step step) override { steps.push_back(step); }
  void showCommentMissing() override { ++commentMissing; }
  void showArchiverNotStarted(const std::vector<std::string>& reasons) override {
    notStarted.insert(notStarted.end(), reasons.begin(), reasons.end());
  }
  void showArchiverPassedOver(const std::vector<std::string>& reasons) override {
    passedOver.insert(passedOver.end(), reasons.begin(), reasons.end());
  }
  void showTaskProgress(double percent) override {
    percents.push_back(std::to_string(std::lround(percent)));
  }
  void finishTaskBar() override { percents.push_back("finished"); }

  std::vector<Step> steps;
  int commentMissing = 0;
  std::vector<std::string> notStarted;  ///< the reasons given, in order
  std::vector<std::string> passedOver;  ///< the reasons given for distrusted programs, in order
  /// The task bar's percentages, rounded, and "finished" where it was finished.
  std::vector<std::string> percents;
};

}  // namespace qx::testing

#endif  // QUENDRIX_TESTS_PACK_PACK_RECORDER_H_
