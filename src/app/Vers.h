#pragma once
#include <QWidget>

class QPlainTextEdit;

// The Version History window. At most one is open; closing it ends it, and the
// next use of the accessor makes a fresh one with the text as shipped.
class Vers : public QWidget
{
    Q_OBJECT
public:
    // The open window, or a new one (shown at once).
    static Vers *instance();
    // The open window, or nullptr.
    static Vers *existing();

    QPlainTextEdit *EditField1 = nullptr;

private:
    Vers();
    void Layout();
    void _CreateControls0();
    void EditField1_Open();
};
