#include "pop_up_control.h"

#include <QComboBox>
#include <QStringList>
#include <QVariant>

namespace twinpics {

// uic cannot give a combo box's items data, so the .ui file lists the tags and the tooltips,
// in item order, in the combo box's dynamic properties "itemTags" and "itemToolTips"; they
// become the items' data here.
PopUpControl::PopUpControl(QComboBox& comboBox) : comboBox_(comboBox) {
    const QStringList tags = comboBox_.property("itemTags").toStringList();
    const QStringList tips = comboBox_.property("itemToolTips").toStringList();
    for (int item = 0; item < comboBox_.count(); ++item) {
        bool ok = false;
        const int tag = item < tags.size() ? tags[item].toInt(&ok) : 0;
        if (ok)
            comboBox_.setItemData(item, tag);
        if (item < tips.size())
            comboBox_.setItemData(item, tips[item], Qt::ToolTipRole);
    }
}

// An item without a tag answers -1, a tag that accepts no file.
std::int32_t PopUpControl::selectedTag() const {
    bool ok = false;
    const int tag = comboBox_.currentData().toInt(&ok);
    return ok ? tag : -1;
}

} // namespace twinpics
