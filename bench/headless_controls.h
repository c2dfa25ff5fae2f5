#pragma once

#include "controls.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The controls of the window without a window: they keep only what twinpics-walk reports.
namespace twinpics::walk {

// What the headless window saw.
struct Observed {
    std::optional<std::string> left; // the paths of the pair on display
    std::optional<std::string> right;
    std::uint64_t pairsShown = 0;
    std::uint64_t unpairedWrites = 0; // a path field written out of the left-then-right order
    std::uint64_t beeps = 0;
    std::uint64_t alerts = 0;
    std::uint64_t choosers = 0;
    std::uint64_t failures = 0;
    // Called when the first pair of a scan is shown.
    std::function<void()> onFirstPair;
};

class HeadlessControls {
public:
    HeadlessControls(Observed& observed, std::int32_t tag);
    Outlets outlets();

private:
    struct Number final : NumberField {
        void setFloatValue(float) override {}
    };
    struct LeftPath final : TextField {
        explicit LeftPath(Observed& o) : observed(o) {}
        void setStringValue(const std::string& bytes) override;
        Observed& observed;
    };
    struct RightPath final : TextField {
        explicit RightPath(Observed& o) : observed(o) {}
        void setStringValue(const std::string& bytes) override;
        Observed& observed;
    };
    struct Progress final : ProgressBar {
        void setDoubleValue(double) override {}
    };
    // Shows nothing: no image is decoded.
    struct Image final : ImageView {
        void showImageFile(const std::string&, ImageSizing) override {}
        void setImageScaling(ImageScaling) override {}
    };
    struct Push final : Button {
        void setEnabled(bool) override {}
    };
    struct PopUp final : PopUpButton {
        explicit PopUp(std::int32_t t) : tag(t) {}
        std::int32_t selectedTag() const override { return tag; }
        std::int32_t tag;
    };
    // Answers every question Yes: the walk only deletes what it was told to.
    struct Dialogs final : Desktop {
        explicit Dialogs(Observed& o) : observed(o) {}
        int runAlert(const std::string&, const std::string&, const std::string&,
                     const std::string&) override;
        std::optional<std::string> chooseFolder(const std::string&, const std::string&) override;
        void beep() override { ++observed.beeps; }
        void reportFailure(const std::string& title, const std::string& message) override;
        Observed& observed;
    };
    struct App final : Shell {
        void observeWindowClose(std::function<void()>) override {}
        void terminate() override {}
    };

    Number fileNumber_, maxNumber_;
    LeftPath leftPath_;
    RightPath rightPath_;
    Progress progressView_;
    Image leftImage_, rightImage_;
    Push left_, open_, right_, skipTheRope_;
    PopUp imageType_;
    Dialogs desktop_;
    App shell_;
};

} // namespace twinpics::walk
