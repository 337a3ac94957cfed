#pragma once
// The overlay page `tabCloseReq`: "CLOSE APPLICATION?" between the tiles
// "CLOSE" (Layout318) and "CANCEL" (Layout319). Its `Tag` property holds the
// close confirmation: 1 = confirmed.

#include <QWidget>

namespace irr::editor {

QWidget* buildCloseRequestPage(QWidget* parent = nullptr);

}  // namespace irr::editor
