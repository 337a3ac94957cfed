/*
 * Gives spin boxes a C locale without group separators, so typed text such as "1,000" is rejected,
 * not regrouped.
 */
#include "controls/PointNumbers.h"

#include <QAbstractSpinBox>
#include <QLocale>

namespace irr::controls {

QLocale pointLocale()
{
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

void usePointNumbers(QAbstractSpinBox& box) { box.setLocale(pointLocale()); }

}  // namespace irr::controls
