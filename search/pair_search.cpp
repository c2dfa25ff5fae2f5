// The walk over the size-sorted candidates for the next pair of identical files.
#include "controller.h"

namespace twinpics {

int Controller::ijLine() {
    outlets_.maxNumber.setFloatValue(static_cast<float>(state_.fileArray.size()));
    for (++state_.i; state_.isIndex(state_.i) && !stop_.stop_requested(); ++state_.i) {
        updatePosition();
        if (!state_.isLive(state_.i))
            continue;
        if (showNextTwin(state_.i, ImageSizing::pixelSize)) {
            outlets_.right.setEnabled(true);
            outlets_.left.setEnabled(true);
            outlets_.skipTheRope.setEnabled(true);
            return pairShown;
        }
    }
    return endSearch();
}

int Controller::jLine() {
    updatePosition();
    if (showNextTwin(state_.j, ImageSizing::asStored))
        return pairShown;
    return stop_.stop_requested() ? endSearch() : walkOver;
}

// Moves j to the next twin of the left file after `after` and shows the pair, or to where a
// walk over the entries one by one would have stopped.
bool Controller::showNextTwin(std::int32_t after, ImageSizing sizing) {
    const ContentIndex::Twin twin = state_.index.nextTwin(state_, state_.i, after, stop_);
    state_.j = twin.entry;
    observer_->contentsRead(state_.index.tally());
    if (!twin.found)
        return false;
    showPair(sizing);
    return true;
}

// The walk is over, or was stopped: either way no pair of it is on display any more.
int Controller::endSearch() {
    if (stop_.stop_requested())
        state_.i = static_cast<std::int32_t>(state_.fileArray.size());
    observer_->phaseEnded(ScanPhase::searching);
    return walkOver;
}

void Controller::updatePosition() {
    const double position = static_cast<double>(state_.i) + 1.0;
    outlets_.fileNumber.setFloatValue(static_cast<float>(position));
    outlets_.progressView.setDoubleValue(position * 100.0 /
                                         static_cast<double>(state_.fileArray.size()));
}

void Controller::showPair(ImageSizing sizing) {
    count(&ReviewTally::pairsShown, 1);
    outlets_.leftPath.setStringValue(entry(state_.i));
    outlets_.rightPath.setStringValue(entry(state_.j));
    const auto load = sizing == ImageSizing::pixelSize ? &Controller::loadImageAtPixelSize
                                                       : &Controller::loadImage;
    (this->*load)(outlets_.leftImage, state_.fullPath(state_.i));
    (this->*load)(outlets_.rightImage, state_.fullPath(state_.j));
}

void Controller::loadImageAtPixelSize(ImageView& view, const std::string& path) {
    view.showImageFile(path, ImageSizing::pixelSize);
}

void Controller::loadImage(ImageView& view, const std::string& path) {
    view.showImageFile(path, ImageSizing::asStored);
}

} // namespace twinpics
