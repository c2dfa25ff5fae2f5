#pragma once

#include "controls.h"
#include "dialogs.h"
#include "picture_side.h"

#include <QObject>

#include <atomic>
#include <functional>

// The controls as the search sees them on its own thread: each passes what the search
// writes on to the window's thread, where the widgets live, and returns at once; questions
// wait there for their answer. Numbers come often during a scan (one per candidate), so only
// the latest is passed on, as often as the window takes it.
namespace twinpics {

// Runs work on context's thread, after everything posted there before it.
void postTo(QObject* context, std::function<void()> work);

class RelayedNumber final : public NumberField {
public:
    RelayedNumber(NumberField& target, QObject* context) : target_(target), context_(context) {}
    void setFloatValue(float value) override;

private:
    NumberField& target_;
    QObject* context_;
    std::atomic<float> latest_{0};
    std::atomic<bool> posted_{false};
};

class RelayedProgress final : public ProgressBar {
public:
    RelayedProgress(ProgressBar& target, QObject* context) : target_(target), context_(context) {}
    void setDoubleValue(double percent) override;

private:
    ProgressBar& target_;
    QObject* context_;
    std::atomic<double> latest_{0};
    std::atomic<bool> posted_{false};
};

class RelayedText final : public TextField {
public:
    RelayedText(TextField& target, QObject* context) : target_(target), context_(context) {}
    void setStringValue(const std::string& bytes) override;

private:
    TextField& target_;
    QObject* context_;
};

// Reads the file's facts here, on the search's thread, and passes them on with the file.
class RelayedImage final : public ImageView {
public:
    RelayedImage(PictureSide& target, QObject* context) : target_(target), context_(context) {}
    void showImageFile(const std::string& fullPath, ImageSizing sizing) override;
    void setImageScaling(ImageScaling scaling) override;

private:
    PictureSide& target_;
    QObject* context_;
};

class RelayedButton final : public Button {
public:
    RelayedButton(Button& target, QObject* context) : target_(target), context_(context) {}
    void setEnabled(bool enabled) override;

private:
    Button& target_;
    QObject* context_;
};

// The selected tag as the window last set it: the search reads it without touching the
// widget.
class MirroredPopUp final : public PopUpButton {
public:
    void setSelectedTag(std::int32_t tag) { tag_ = tag; }
    std::int32_t selectedTag() const override { return tag_; }

private:
    std::atomic<std::int32_t> tag_{-1};
};

// Asks on the window's thread and waits for the answer; gives up, as if refused or
// cancelled, once stopped() turns true, and closes what it asked then.
class RelayedDesktop final : public Desktop {
public:
    RelayedDesktop(Dialogs& target, QObject* context, std::function<bool()> stopped)
        : target_(target), context_(context), stopped_(std::move(stopped)) {}

    int runAlert(const std::string& title, const std::string& message,
                 const std::string& defaultButton, const std::string& alternateButton) override;
    std::optional<std::string> chooseFolder(const std::string& title,
                                            const std::string& startFolder) override;
    void beep() override;
    void reportFailure(const std::string& title, const std::string& message) override;

private:
    template <typename Answer>
    Answer waitFor(Answer refusal, std::function<void(Dialogs&, std::function<void(Answer)>)> ask);

    Dialogs& target_;
    QObject* context_;
    std::function<bool()> stopped_;
};

} // namespace twinpics
