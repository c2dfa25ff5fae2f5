// Turning a folder into a new scan state and searching it for its first pair.
#include "controller.h"

#include "file_tree.h"

#include <cstdlib>

namespace twinpics {
namespace {

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    return home != nullptr && *home != '\0' ? home : "/";
}

// How often the listing tells its progress, in entries.
constexpr std::uint64_t listingReportEvery = 4096;

} // namespace

void Controller::selectFolder() {
    scan(std::nullopt);
}

void Controller::applicationOpenFile(const std::string& path) {
    scan(path);
}

// root is the path handed over by the desktop, or nothing to ask for it in the chooser.
// The chooser comes before the lists are dropped, so that a Cancel leaves the walk on
// display as it was, answerable where it stood.
void Controller::scan(const std::optional<std::string>& root) {
    outlets_.open.setEnabled(false);
    const std::int32_t tag = outlets_.imageType.selectedTag();
    const bool fromChooser = !root;
    const auto folder =
        fromChooser ? outlets_.desktop.chooseFolder("Select Folder", homeFolder()) : root;
    if (!folder) {
        outlets_.open.setEnabled(true);
        return;
    }
    startOver(*folder);
    listCandidates(tag);
    observer_->phaseStarted(ScanPhase::sorting);
    quickSortRight(0, static_cast<std::int32_t>(state_.fileArray.size()) - 1);
    observer_->phaseEnded(ScanPhase::sorting);
    state_.i = -1;
    observer_->phaseStarted(ScanPhase::searching);
    finishScan(fromChooser, ijLine());
}

// New lists for the folder, and nothing kept of the last scan's.
void Controller::startOver(const std::string& folder) {
    state_.fileArray = {};
    state_.sizeArray = {};
    state_.nandeArray = {folder};
    state_.index = {};
    state_.index.tally().report = [this](const ReadTally& total) {
        observer_->contentsRead(total);
    };
    ++scanCount_;
    siftedAhead_ = false;
    scanTally_ = {};
    // The pair on display, if any, belongs to the lists just dropped: answering it now
    // would act on the wrong entries.
    setReviewButtonsEnabled(false);
}

// Lists the tree and reads each candidate's size in the same pass, relative to the folder
// being listed. A candidate whose size cannot be read (a dangling link, an entry gone since
// the listing) is left out, so that both lists stay parallel.
void Controller::listCandidates(std::int32_t tag) {
    observer_->phaseStarted(ScanPhase::listing);
    std::uint64_t entries = 0;
    const auto error = listTree(
        state_.nandeArray.front(),
        [&](const TreeEntry& entry) {
            if (checkDuplication_.typeCheckArray(tag, entry.path)) {
                if (const auto status = entryStatus(entry)) {
                    state_.fileArray.emplace_back(entry.path);
                    state_.sizeArray.push_back(static_cast<std::uint64_t>(status->st_size));
                }
            }
            if (++entries % listingReportEvery == 0)
                observer_->listed(entries, state_.fileArray.size());
        },
        stop_);
    observer_->listed(entries, state_.fileArray.size());
    if (error)
        observer_->rootUnreadable(*error);
    observer_->phaseEnded(ScanPhase::listing);
}

void Controller::finishScan(bool fromChooser, int result) {
    if (result == walkOver && !stop_.stop_requested())
        outlets_.desktop.beep();
    // A chooser scan leaves open enabled even with a pair on display, so a new folder can be
    // chosen mid-review; a handed-over path keeps it disabled until that walk ends.
    if (fromChooser || result == walkOver)
        outlets_.open.setEnabled(true);
}

} // namespace twinpics
