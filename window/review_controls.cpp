/*
 * Turns the search's kept button wishes and three flags into each control's enabled state. Every
 * setter, and any change to a ButtonWish, reruns update() over all six controls.
 */
#include "review_controls.h"

#include <QAbstractButton>
#include <QAction>

namespace twinpics {

ControlStates::ControlStates(Controls controls) : controls_(controls) {
    update();
}

void ControlStates::setBusy(bool busy) {
    busy_ = busy;
    if (busy)
        pairReady_ = false; // the pair on display is being answered
    update();
}

void ControlStates::setPairReady(bool ready) {
    pairReady_ = ready;
    update();
}

void ControlStates::setUndoable(bool undoable) {
    undoable_ = undoable;
    update();
}

bool ControlStates::answersTaken() const {
    // setBusy(true) also clears pairReady_, so the answer buttons stay off after a command ends
    // until setPairReady(true) comes again.
    return !busy_ && pairReady_;
}

void ControlStates::update() {
    controls_.open.setEnabled(open.wanted() && !busy_);
    controls_.left.setEnabled(left.wanted() && answersTaken());
    controls_.right.setEnabled(right.wanted() && answersTaken());
    controls_.skip.setEnabled(skip.wanted() && answersTaken());
    controls_.stop.setEnabled(busy_);
    controls_.undo.setEnabled(undoable_ && !busy_);
}

} // namespace twinpics
