#pragma once
#include "ui/panels/ChooserRows.h"

// The rows of the data-item choosers (the "Type:" choosers of the gauge, text,
// bar and graph pages): which engine values the unit can read for one type of
// engine computer, as labels with their DataItem codes. Plain data, no widgets,
// so the lists can be checked on their own.

namespace DataItemRows {

// The rows for engine-computer type `ecu` (1 "Vosklar RTP" ... 8 "NEMU (Nissan)";
// any other number gives what its conditions give). `withOdometer` adds the
// odometer group, which only the text page's chooser offers.
QList<ChooserRow> For(int ecu, bool withOdometer);

} // namespace DataItemRows
