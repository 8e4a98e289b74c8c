// The packing steps' view of a run: the options they take, and the panel operations they drive
// while the lists are archived and the archives moved.
#ifndef QUENDRIX_PACK_PACKING_H_
#define QUENDRIX_PACK_PACKING_H_

#include <string>
#include <vector>

namespace qx {

struct PackOptions {
  std::string compression;  ///< "ZIP" or "ARJ" pack; anything else packs nothing
  std::string archiverSwitches;
  std::string listName;
  std::string newListName;  ///< empty: no new-files list is made
  /// The new-files list's name when none is made: what a killed run left of its archive goes.
  std::string unmadeListName;
  bool addComment = false;
  std::string commentFile;
};

class PackProgress {
 public:
  /// The steps, each named on the panel as it starts.
  enum class Step {
    kZippingList,
    kAddingZipComments,
    kZippingNewList,
    kArjList,
    kArjListWithComments,
    kArjNewList,
    kArjNewListWithComments,
    kCopyingList,
    kCopyingNewList,
  };

  virtual ~PackProgress() = default;
  virtual void showStep(Step step) = 0;
  /// The comment file asked for cannot be read; the lists are packed without a comment.
  virtual void showCommentMissing() = 0;
  /// No archiver of a step could be started: `reasons` name each program tried and why.
  virtual void showArchiverNotStarted(const std::vector<std::string>& reasons) = 0;
  /// An archiver ran, but programs found before it were not trusted to: `reasons` name each and
  /// why. The run goes on.
  virtual void showArchiverPassedOver(const std::vector<std::string>& reasons) = 0;
  /// The task bar of a copy at `percent`.
  virtual void showTaskProgress(double percent) = 0;
  /// The task bar full for a moment, then empty: a copy is done.
  virtual void finishTaskBar() = 0;
};

}  // namespace qx

#endif  // QUENDRIX_PACK_PACKING_H_
