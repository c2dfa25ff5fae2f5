#pragma once

#include "controls.h"

#include <functional>

class QAbstractButton;
class QAction;

namespace twinpics {

// The search's wish for one of its buttons, kept rather than applied: ControlStates
// decides.
class ButtonWish final : public Button {
public:
    explicit ButtonWish(bool wanted, std::function<void()> changed)
        : wanted_(wanted), changed_(std::move(changed)) {}
    void setEnabled(bool enabled) override {
        wanted_ = enabled;
        changed_();
    }
    bool wanted() const { return wanted_; }

private:
    bool wanted_;
    std::function<void()> changed_;
};

// Which controls take input, decided in one place from what the search wants of its
// buttons, whether a command is under way, whether the pair on display has been painted,
// and whether a move to the trash can be undone. An answer button is only ever enabled for
// a pair the user can see, and nothing that starts a command while one runs.
class ControlStates {
public:
    struct Controls {
        QAbstractButton& open;
        QAbstractButton& left;
        QAbstractButton& right;
        QAbstractButton& skip;
        QAbstractButton& stop;
        QAction& undo;
    };

    explicit ControlStates(Controls controls);

    ButtonWish open{true, [this] { update(); }};
    ButtonWish left{false, [this] { update(); }};
    ButtonWish right{false, [this] { update(); }};
    ButtonWish skip{false, [this] { update(); }};

    void setBusy(bool busy);
    void setPairReady(bool ready);
    void setUndoable(bool undoable);
    bool busy() const { return busy_; }
    bool answersTaken() const;

private:
    void update();

    Controls controls_;
    bool busy_ = false;
    bool pairReady_ = false;
    bool undoable_ = false;
};

} // namespace twinpics
