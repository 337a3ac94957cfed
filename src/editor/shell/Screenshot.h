#pragma once
// The window screenshot: the top-left 1280 x 720 of the painted window, saved
// as PNG under the chosen name plus the program version.

#include <QImage>
#include <QString>

class QWidget;

namespace irr::editor {

inline const QString kScreenshotDefaultName = QStringLiteral("Screen");
inline const QString kScreenshotFilter = QStringLiteral("Software screenshots (*.png);;All files (*.*)");

// "<chosen>_<version>.png": the suffix is always appended, also to a name that
// already ends in .png.
QString screenshotFileName(const QString& chosen);

// The window painted at its own size (one pixel per window pixel), cut to the
// top-left 1280 x 720.
QImage captureWindow(QWidget& window);

// Writes the image as PNG through a temporary file that replaces `path` only
// when complete. On failure returns false and says why in `error`.
bool savePngAtomically(const QImage& image, const QString& path, QString* error);

}  // namespace irr::editor
