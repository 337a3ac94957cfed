// The maker's web host comes from the build (IRR_WEB_HOST); it is compiled into
// this one file only, so changing it rebuilds nothing else.
#include "editor/version/VersionCheck.h"

#ifndef IRR_WEB_HOST
#error "IRR_WEB_HOST must be set by the build"
#endif

namespace irr::editor {

QString configuredWebHostText()
{
    return QStringLiteral(IRR_WEB_HOST);
}

}  // namespace irr::editor
