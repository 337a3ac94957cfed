#pragma once
// The waiting screen `tabSplash`: what the player sees until a unit is read
// out, and again after every disconnection.

#include <QWidget>

namespace irr::editor {

// Builds the page with its named controls: lbVerSplash, ptBT, lbWaitConn,
// lbConnHint, pbConnection, Layout452 (with Label144).
QWidget* buildSplashPage(QWidget* parent = nullptr);

}  // namespace irr::editor
