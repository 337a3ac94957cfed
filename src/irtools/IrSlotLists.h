#pragma once
// The IR slot lists: every IR list box of the IR block pages holds the unit's
// 200 slots, row i standing for slot i, so a row is a slot number.

#include "link/core/LinkState.h"

#include <QString>

#include <vector>

class QListWidget;
class QListWidgetItem;

namespace irr::irtools {

// "i: NAME" with the name's bytes up to its first zero (at most 62, Latin-1),
// or "i: EMPTY SLOT" when the name's first byte is 0.
QString irSlotItemText(const link::IRName& name, int slot);

// Fills each list with the 200 slot texts from IRNames, one layout per list.
// The lists lose their selections and check marks; the page's next fill marks
// the preset's slots again. Main thread only.
void RefreshIRLists(const link::LinkState& state, const std::vector<QListWidget*>& lists);

// The check mark that shows which slot a list's page plays.
void setSlotMark(QListWidgetItem* item, bool marked);
bool slotMarked(const QListWidgetItem* item);

}  // namespace irr::irtools
