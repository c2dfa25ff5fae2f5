/*
 * Holds the controller's small actions and the summary the window shows between commands. Scaling,
 * the confirm switch and window closing go straight to the outlets or the state, while the summary
 * is read off the scan state, both tallies and the trash list. Sifting ahead is done until it
 * completes once; undoing a move clears that mark.
 */
#include "controller.h"

#include "size_sort.h"

namespace twinpics {

Controller::Controller(Outlets outlets) : outlets_(outlets) {}

void Controller::leftProportionally() {
    outlets_.leftImage.setImageScaling(ImageScaling::proportionally);
}
void Controller::leftNone() {
    outlets_.leftImage.setImageScaling(ImageScaling::none);
}
void Controller::rightProportionally() {
    outlets_.rightImage.setImageScaling(ImageScaling::proportionally);
}
void Controller::rightNone() {
    outlets_.rightImage.setImageScaling(ImageScaling::none);
}

void Controller::confirm(int checkboxState) {
    // Checkbox state 1 (ask) gives conf 0, which deleteAfterAsking takes as asking first; any
    // other state gives 1.
    state_.conf = checkboxState == 1 ? 0 : 1;
}

void Controller::quickSortRight(std::int32_t left, std::int32_t right) {
    twinpics::quickSortRight(state_.sizeArray, state_.fileArray, left, right);
}

void Controller::awakeFromNib() {
    outlets_.shell.observeWindowClose([this] { something(); });
}

void Controller::something() {
    outlets_.shell.terminate();
}

bool Controller::hasPairOnDisplay() const {
    // Derived rather than tracked: a new scan replaces the lists and the end of a walk leaves
    // i past the end, and either way this turns false.
    return !state_.nandeArray.empty() && state_.i < state_.j && state_.isLive(state_.i) &&
           state_.isLive(state_.j);
}

bool Controller::siftAhead(const std::stop_token& stop) {
    // Sifts from the left entry on; once it returns true, later calls skip sifting until
    // undoLastMove clears siftedAhead_.
    if (!siftedAhead_ && !state_.nandeArray.empty())
        siftedAhead_ = state_.index.siftAhead(state_, state_.i, stop);
    return siftedAhead_;
}

ReviewSummary Controller::summary() const {
    ReviewSummary summary;
    summary.pairOnDisplay = hasPairOnDisplay();
    if (!state_.nandeArray.empty())
        summary.root = state_.nandeArray.front();
    summary.candidates = state_.fileArray.size();
    summary.scan = scanTally_;
    summary.session = sessionTally_;
    // The census is only complete after siftAhead has returned true, so it stays empty before
    // then.
    if (siftedAhead_)
        summary.census = state_.index.census(state_, state_.i, state_.j);
    if (!trashed_.empty())
        summary.undoable = trashed_.back().file.originalPath;
    return summary;
}

const std::string& Controller::entry(std::int32_t index) const {
    return state_.fileArray[static_cast<std::size_t>(index)];
}

} // namespace twinpics
