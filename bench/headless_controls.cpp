/*
 * Stands in for the window's controls in twinpics-walk: outlets() hands the walk references to
 * members that keep only counts and the pair's paths in the caller's Observed, which must outlive
 * this object. Paths are expected left then right: a left write clears the right, and a right
 * write is kept only after a left with no right yet; anything else counts as unpaired. Alerts are
 * answered 1, folder choosers cancelled, and failures logged to standard error.
 */
#include "headless_controls.h"

#include <cstdio>

namespace twinpics::walk {

HeadlessControls::HeadlessControls(Observed& observed, std::int32_t tag)
    : leftPath_(observed), rightPath_(observed), imageType_(tag), desktop_(observed) {}

Outlets HeadlessControls::outlets() {
    return Outlets{fileNumber_, imageType_,   left_,         leftImage_, leftPath_,
                   maxNumber_,  open_,        progressView_, right_,     rightImage_,
                   rightPath_,  skipTheRope_, desktop_,      shell_};
}

void HeadlessControls::LeftPath::setStringValue(const std::string& bytes) {
    if (observed.left && !observed.right)
        ++observed.unpairedWrites;
    observed.left = bytes;
    observed.right.reset();
}

void HeadlessControls::RightPath::setStringValue(const std::string& bytes) {
    if (!observed.left || observed.right) {
        ++observed.unpairedWrites;
        return;
    }
    observed.right = bytes;
    // The post-increment makes onFirstPair run only for the first pair shown, and only when it is
    // set.
    if (observed.pairsShown++ == 0 && observed.onFirstPair)
        observed.onFirstPair();
}

int HeadlessControls::Dialogs::runAlert(const std::string&, const std::string&, const std::string&,
                                        const std::string&) {
    ++observed.alerts;
    return 1;
}

// The walk hands the root over as an open-file request, so the chooser is never asked.
std::optional<std::string> HeadlessControls::Dialogs::chooseFolder(const std::string&,
                                                                   const std::string&) {
    ++observed.choosers;
    std::fprintf(stderr, "twinpics-walk: unexpected folder chooser (cancelled)\n");
    return std::nullopt;
}

void HeadlessControls::Dialogs::reportFailure(const std::string& title,
                                              const std::string& message) {
    ++observed.failures;
    std::fprintf(stderr, "twinpics-walk: %s: %s\n", title.c_str(), message.c_str());
}

} // namespace twinpics::walk
