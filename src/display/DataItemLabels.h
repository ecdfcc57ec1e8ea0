#pragma once
#include <QString>

// The short label the preview writes for a data item (a light's tab, a text that
// shows a value); the empty string for codes without one.
QString dataItemShortLabel(int code);
