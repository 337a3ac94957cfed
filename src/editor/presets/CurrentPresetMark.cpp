/*
 * Gives the list a delegate that asks for the current preset number at each row's paint, so no
 * marked row is stored here.
 */
#include "editor/presets/CurrentPresetMark.h"

#include "editor/effects/EditorColours.h"

#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

namespace irr::editor {

namespace {

class CurrentPresetDelegate : public QStyledItemDelegate {
public:
    CurrentPresetDelegate(link::LinkState& state, QObject* parent) : QStyledItemDelegate(parent), state_(state) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Rows are taken as preset numbers, so the list must hold the presets in bank order from
        // 0.
        if (index.row() != currentRow()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem bold = option;
        bold.font.setBold(true);
        QStyledItemDelegate::paint(painter, bold, index);
        constexpr int kBarWidth = 4;
        // Filled after the base paint, which would otherwise draw over the bar.
        painter->fillRect(QRect(option.rect.left(), option.rect.top(), kBarWidth, option.rect.height()),
                          QColor::fromRgba(kColourAccent));
    }

private:
    int currentRow() const
    {
        return state_.withImages([](const link::LinkImages& im) { return int(im.CurPresetNo); });
    }

    link::LinkState& state_;
};

}  // namespace

void markCurrentPreset(QListWidget& list, link::LinkState& state)
{
    // A view does not own its delegate; the list deletes it as its parent. The state must outlive
    // the list.
    list.setItemDelegate(new CurrentPresetDelegate(state, &list));
}

}  // namespace irr::editor
