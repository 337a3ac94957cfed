/*
 * Builds a clickable tile in one of two layouts, chosen by whether valueName is null: a centred
 * caption alone, or a small caption above a value label that the owner fills through valueLabel().
 */
#include "editor/effects/ClickTile.h"

#include "editor/effects/EditorColours.h"
#include "editor/effects/PageStyle.h"

#include <QLabel>

namespace irr::editor {

ClickTile::ClickTile(const char* name, const QString& caption, std::function<void()> onClick, QWidget* parent,
                     const char* valueName, int valueWidth)
    : controls::ClickableTile(parent)
{
    connect(this, &ClickableTile::clicked, this, std::move(onClick));
    setObjectName(QString::fromLatin1(name));
    setProperty("irrRole", "tile");
    // Must come before the labels are placed, since their geometry is taken from width() and
    // height().
    resize(valueName ? valueWidth : 160, valueName ? 44 : 36);
    auto* text = new QLabel(caption, this);
    text->setProperty("irrRole", valueName ? "small" : "caption");
    text->setAlignment(valueName ? Qt::AlignHCenter : Qt::AlignCenter);
    // Lets a click on the text reach the tile beneath, which is what emits clicked.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    text->setGeometry(0, valueName ? 3 : 0, width(), valueName ? 16 : height());
    // With a value the caption covers y 3 to 19 and the value 20 to 40 of the 44 pixels; without
    // one, value_ stays null.
    if (valueName) {
        value_ = new QLabel(this);
        value_->setObjectName(QString::fromLatin1(valueName));
        value_->setAlignment(Qt::AlignHCenter);
        value_->setAttribute(Qt::WA_TransparentForMouseEvents);
        value_->setStyleSheet(
            QStringLiteral("color: %1; font-size: 14px; font-weight: 600;").arg(colourHex(kColourAccent)));
        value_->setGeometry(0, 20, width(), 20);
    }
}

}  // namespace irr::editor
