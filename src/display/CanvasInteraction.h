#pragma once

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QKeyEvent;
class QMouseEvent;

// The editing behaviour of the layout canvas. The canvas owns the Qt events and
// hands them here when an interaction is installed (LCD::setInteraction).
//
// The canvas already keeps the press/drag contract: a double-click arrives as a
// press; a press claims its moves and its release only when mousePress returns
// true; while one of the three mouse handlers runs (mousePress may wait) every
// later mouse event, presses included, is queued and replayed in order after it
// returns, and so is the loss of the mouse described next. A claimed press
// ends exactly once: when a modal window, a popup or another window takes the
// mouse, or a new press comes first, the canvas sends mouseRelease itself at
// the last point it saw, and drops that press's later moves and release.
class CanvasInteraction
{
public:
    virtual ~CanvasInteraction() = default;

    virtual bool mousePress(QMouseEvent &event) = 0;   // true: claim the drag
    virtual void mouseMove(QMouseEvent &event) = 0;    // only for a claimed press
    virtual void mouseRelease(QMouseEvent &event) = 0; // only for a claimed press
    virtual bool keyPress(QKeyEvent &event) = 0;       // true: the key was handled

    virtual void dragEnter(QDragEnterEvent &event) = 0;
    virtual void dragMove(QDragMoveEvent &event) = 0;
    virtual void drop(QDropEvent &event) = 0;

    // The Edit menu's "Clear Screen", "Duplicate" and "Clear Page".
    virtual bool editClear() = 0;
    virtual bool editDuplicate() = 0;
    virtual bool editClearPage() = 0;
};
