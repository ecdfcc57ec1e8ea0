#pragma once
#include <QObject>
#include <QPointer>

#include <functional>

class QStackedWidget;
class QWidget;

// Where the window's keyboard goes when code, not the user, moves it: a page
// shown, the property panel turned to another kind, the control holding the
// keyboard hidden or disabled, or the canvas given it behind another page. Left
// to itself Qt hands the keyboard to the next control in the Tab order, often a
// chooser, and the next arrow key then changes that chooser (and sends it) with
// nothing on screen to say so. Here it goes to the resting place the window
// names instead; with none, to the page on screen, which answers no key. Only a
// click or Tab gives a control the keyboard.
class KeyboardRest : public QObject
{
    Q_OBJECT
public:
    // `place` names the resting place (nullptr: no control) and `page` the page
    // on screen, asked each time the keyboard is put to rest.
    KeyboardRest(QWidget *window, std::function<QWidget *()> place, std::function<QWidget *()> page);

    // The keyboard rests after every change of the stack's page.
    void RestOnEveryPage(QStackedWidget *stack);
    // The keyboard rests after a change of the stack's page that Qt handed it into.
    void RestOnHandOff(QStackedWidget *stack);
    void Rest();

private:
    void focusChanged(QWidget *old, QWidget *now);

    QPointer<QWidget> m_window;
    std::function<QWidget *()> m_place;
    std::function<QWidget *()> m_page;
    bool m_resting = false;
};
