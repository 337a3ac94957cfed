/*
 * Paints a window into an image of fixed size and writes an image as PNG, with a helper for the
 * file name. The functions share no state and do not call each other.
 */
#include "editor/shell/Screenshot.h"

#include "editor/widgets/ShellTheme.h"
#include "link/core/Versions.h"

#include <QSaveFile>
#include <QWidget>

namespace irr::editor {

QString screenshotFileName(const QString& chosen)
{
    return chosen + QLatin1Char('_') + QString::fromLatin1(link::SWVersion) + QStringLiteral(".png");
}

QImage captureWindow(QWidget& window)
{
    QImage painted(window.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is filled before widgets paint over it.
    painted.fill(QColor::fromRgba(theme::kBackground));
    window.render(&painted);
    // The copy is 1280 x 720 even for a smaller window; the part beyond the painting is then
    // transparent.
    return painted.copy(0, 0, 1280, 720);
}

bool savePngAtomically(const QImage& image, const QString& path, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (!image.save(&file, "PNG")) {
        // Encoding can fail without a file error, hence the fallback text; the error is read
        // before the write is cancelled.
        if (error)
            *error = file.errorString().isEmpty() ? QStringLiteral("the image could not be encoded") : file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace irr::editor
