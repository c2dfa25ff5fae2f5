// The user's answers to the pair on display.
#include "controller.h"

#include "file_compare.h"
#include "file_services.h"

#include <variant>

namespace twinpics {
namespace {

const std::string alertTitle = "Delete?";
const std::string keptTitle = "File not deleted";

std::string alertMessage(const std::string& path) {
    return "Do you really want to delete file\n" + path + " ?";
}

// "Could not delete", the file, and why.
std::string failureText(const std::string& couldNot, const FileError& error) {
    return couldNot + "\n" + error.path + "\n" + error.reason() + ".";
}

// A move to the trash taken back.
void uncountMove(ReviewTally& tally, std::uint64_t size) {
    --tally.filesTrashed;
    tally.bytesTrashed -= size;
}

} // namespace

void Controller::skip() {
    if (!hasPairOnDisplay())
        return;
    count(&ReviewTally::pairsAnswered, 1);
    resumeWithSameLeft();
}

void Controller::deleteLeftImage() {
    if (!hasPairOnDisplay())
        return;
    count(&ReviewTally::pairsAnswered, 1);
    if (deleteAfterAsking(state_.i, state_.j))
        endWalkIfOver(ijLine()); // the left file is gone: go on with the next left file
    else
        resumeWithSameLeft();
}

void Controller::deleteRightImage() {
    if (!hasPairOnDisplay())
        return;
    count(&ReviewTally::pairsAnswered, 1);
    deleteAfterAsking(state_.j, state_.i);
    resumeWithSameLeft();
}

void Controller::resumeWithSameLeft() {
    int result = jLine();
    if (result != pairShown)
        result = ijLine();
    endWalkIfOver(result);
}

void Controller::endWalkIfOver(int result) {
    if (result != walkOver)
        return;
    outlets_.open.setEnabled(true);
    setReviewButtonsEnabled(false);
    if (!stop_.stop_requested()) // a stop the user asked for needs no sound
        outlets_.desktop.beep();
}

void Controller::setReviewButtonsEnabled(bool enabled) {
    outlets_.right.setEnabled(enabled);
    outlets_.left.setEnabled(enabled);
    outlets_.skipTheRope.setEnabled(enabled);
}

// Removes the file of entry victim, after the question unless it is switched off, and marks
// its entry. Returns whether the file is gone; a refusal, a removal that would leave no copy
// and a removal that failed all keep the file and its entry.
bool Controller::deleteAfterAsking(std::int32_t victim, std::int32_t keeper) {
    const std::string path = state_.fullPath(victim);
    if (state_.conf == 0 &&
        outlets_.desktop.runAlert(alertTitle, alertMessage(path), "Yes", "No") != 1)
        return false;
    const auto reason = reasonToKeep(path, state_.fullPath(keeper));
    if (stop_.stop_requested())
        return false; // stopped before the check was done: keep the file, quietly
    if (reason) {
        outlets_.desktop.reportFailure(keptTitle, *reason);
        return false;
    }
    if (!removeEntryFile(victim, path))
        return false;
    state_.fileArray[static_cast<std::size_t>(victim)] = tombstone;
    return true;
}

// Removes the file at once, or moves it to the trash; a file that cannot go where it was
// meant to go is kept, and the user told why. It is never removed at once instead.
bool Controller::removeEntryFile(std::int32_t victim, const std::string& path) {
    const std::uint64_t size = state_.sizeArray[static_cast<std::size_t>(victim)];
    if (!moveToTrash_) {
        if (const auto error = removeFile(path)) {
            outlets_.desktop.reportFailure(keptTitle, failureText("Could not delete", *error));
            return false;
        }
        count(&ReviewTally::filesDeleted, 1);
        count(&ReviewTally::bytesDeleted, size);
        return true;
    }
    auto trashed = moveToTrash(path);
    if (const auto* error = std::get_if<FileError>(&trashed)) {
        outlets_.desktop.reportFailure(keptTitle,
                                       failureText("Could not move to the trash", *error));
        return false;
    }
    trashed_.push_back(
        {std::get<TrashedFile>(std::move(trashed)), scanCount_, victim, entry(victim), size});
    count(&ReviewTally::filesTrashed, 1);
    count(&ReviewTally::bytesTrashed, size);
    return true;
}

bool Controller::undoLastMove() {
    if (trashed_.empty())
        return false;
    const TrashedEntry& last = trashed_.back();
    if (const auto error = restoreFromTrash(last.file)) {
        outlets_.desktop.reportFailure("File not put back",
                                       failureText("Could not put back", *error));
        return false;
    }
    const bool thisScan = last.scan == scanCount_;
    const auto at = static_cast<std::size_t>(last.entry);
    if (thisScan && state_.fileArray[at] == tombstone) {
        state_.fileArray[at] = last.relativePath;
        state_.index.forgetRunOf(state_, last.entry);
        siftedAhead_ = false;
    }
    uncountMove(sessionTally_, last.size);
    if (thisScan)
        uncountMove(scanTally_, last.size);
    trashed_.pop_back();
    return true;
}

// In this scan's tally and the session's.
void Controller::count(std::uint64_t ReviewTally::*what, std::uint64_t amount) {
    scanTally_.*what += amount;
    sessionTally_.*what += amount;
}

// The pair was identical when it was shown, but the disk may have changed since (another
// program, or the user in a file manager). Deleting is only safe while the other copy
// still exists, is a file of its own, and still has the same bytes.
std::optional<std::string> Controller::reasonToKeep(const std::string& victim,
                                                    const std::string& keeper) {
    const std::string kept = victim + "\nwas kept, because its copy\n" + keeper;
    if (!exists(keeper))
        return kept + "\nno longer exists.";
    switch (compareContents(victim, keeper, state_.index.tally(), stop_)) {
    case Sameness::identical:
        return std::nullopt;
    case Sameness::sameFile:
        return kept + "\nis now the same file.";
    case Sameness::different:
        return kept + "\nis no longer identical to it.";
    case Sameness::unreadable:
    case Sameness::stopped:
        break;
    }
    return kept + "\ncan no longer be compared with it.";
}

} // namespace twinpics
