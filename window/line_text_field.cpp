/*
 * Shows path bytes as display text in a line edit, scrolled to its start.
 */
#include "line_text_field.h"

#include "path_text.h"

#include <QLineEdit>

namespace twinpics {

void LineTextField::setStringValue(const std::string& bytes) {
    edit_.setText(displayText(bytes));
    edit_.setCursorPosition(0);
}

} // namespace twinpics
