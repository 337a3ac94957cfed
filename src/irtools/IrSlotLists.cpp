#include "irtools/IrSlotLists.h"

#include <QColor>
#include <QListWidget>

#include <algorithm>

namespace irr::irtools {

QString irSlotItemText(const link::IRName& name, int slot)
{
    const QString number = QString::number(slot) + QStringLiteral(": ");
    if (name[0] == 0)
        return number + QStringLiteral("EMPTY SLOT");
    const auto end = std::find(name.begin(), name.end(), link::Byte{0});
    const auto length = static_cast<qsizetype>(end - name.begin());
    return number + QString::fromLatin1(reinterpret_cast<const char*>(name.data()), length);
}

void RefreshIRLists(const link::LinkState& state, const std::vector<QListWidget*>& lists)
{
    const auto names = state.withImages([](const link::LinkImages& im) { return im.IRNames; });
    QStringList texts;
    texts.reserve(link::kIRSlotCount);
    for (int slot = 0; slot < link::kIRSlotCount; ++slot)
        texts.push_back(irSlotItemText(names[static_cast<std::size_t>(slot)], slot));

    for (QListWidget* list : lists) {
        if (!list)
            continue;
        // Every row is one line of text: the list can lay out 200 rows from one.
        list->setUniformItemSizes(true);
        list->setUpdatesEnabled(false);
        list->clear();
        list->addItems(texts);
        // The check mark shows the preset's slot byte; the player chooses by
        // double-click, never by ticking a box.
        for (int row = 0; row < list->count(); ++row)
            list->item(row)->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        list->setCurrentRow(-1);
        list->clearSelection();
        list->setUpdatesEnabled(true);
    }
}

void setSlotMark(QListWidgetItem* item, bool marked)
{
    if (!item)
        return;
    // No check state at all on unmarked rows: they show no box. The played
    // slot's text is lit too, so that the selection (a cursor) never looks
    // like the choice.
    item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    if (marked) {
        item->setData(Qt::CheckStateRole, Qt::Checked);
        item->setData(Qt::ForegroundRole, QColor(0x00, 0xBF, 0xFF));
    } else {
        item->setData(Qt::CheckStateRole, QVariant());
        item->setData(Qt::ForegroundRole, QVariant());
    }
}

bool slotMarked(const QListWidgetItem* item)
{
    return item && item->data(Qt::CheckStateRole).isValid() &&
           item->data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

}  // namespace irr::irtools
