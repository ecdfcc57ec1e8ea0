#pragma once
#include "display/DisplayObjects.h"
#include "platform/Picture.h"

#include <QList>
#include <QMouseEvent>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>

class CanvasInteraction;

// The layout canvas: owns every display object of the five pages, one list per
// kind, and shows the page on screen as a preview at three screen pixels per
// device pixel (717 x 381 screen pixels for the unit's 239 x 127).
//
// The lists are ordinary 0-based containers: an object's object number on the
// unit is its index + 1, and a list's size is the count the unit is told.
// Editing (selection, drags, drops, keys, the Edit menu) is installed from
// outside through setInteraction.
class LCD : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 717;
    static constexpr int kHeight = 381;

    explicit LCD(QWidget *parent = nullptr);
    ~LCD() override;

    QList<std::shared_ptr<Gauge>> gauges;
    std::unique_ptr<Picture> FinalPic; // the last preview; null before the first
    QList<std::shared_ptr<Light>> lights;
    QList<std::shared_ptr<Bar>> bars;
    QList<std::shared_ptr<Txt>> txts;
    QList<DisplayObjectPtr> SelObj; // selected objects in selection order
    int ClickX = 0;                 // screen point of the last press; -1 when dragging/after release
    int ClickY = 0;
    int ClickX2 = 0; // device point of the last pointer position seen
    int ClickY2 = 0;
    int DragX = 0; // device point of the current palette drop position
    int DragY = 0;
    int SendCount = 0; // ticks since the link last wrote, at each drag step
    QList<std::shared_ptr<Graph>> Graphs;

    // The stored page number of the page on screen (the selector's row + 2). The
    // main window provides it; without a source the first page (2) is shown.
    void setCurrentPageSource(std::function<int()> source);
    int CurrentPage() const;

    void setInteraction(CanvasInteraction *interaction)
    {
        m_interaction = interaction;
        m_pressClaimed = false; // an open press belonged to the editor replaced
    }
    CanvasInteraction *interaction() const { return m_interaction; }

    // Redraws the page on screen into a new FinalPic and shows it.
    void DrawMe();
    // Shows FinalPic on the canvas (when there is one).
    void Update();
    // Removes every object of every page, empties the selection, redraws and
    // announces Cleared() so the drawing order and the property panel follow.
    void ClearAll();

    // Drawing into FinalPic; each does nothing without it.
    void DrawGauge(Gauge *g);
    void SetPixel(int x, int y, const Gauge &g);
    void DrawLine(int x1, int y1, int x2, int y2, int colour);
    void DrawCircle(int x, int y, int r, int style, int fill, int colour);
    void SetPixel(int x, int y, int colour);
    void DrawBar(const Bar *b);
    void DrawLight(const Light *l);
    static QString GetLightTxt(int code);
    void DrawText(const Txt *t);
    void DrawGraph(const Graph *g);

    // The Edit menu's items bound to the canvas; false when no editor is installed.
    bool EditClear_Action();
    bool EditDuplicate_Action();
    bool EditClearPage_Action();

signals:
    void DeselectAll();
    void SelectObj(DisplayObjectPtr obj);
    void Cleared();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // Watches the application for whatever takes the mouse from an open press.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void routeMouse(QMouseEvent *event);
    // Handles event (null: the press lost the mouse), then everything queued
    // meanwhile, in order.
    void handleInOrder(QMouseEvent *event);
    void handleMouse(QMouseEvent &event);
    // A modal window, a popup or another window took the mouse: the open press
    // will see no release of its own.
    void mouseLost();
    // Ends the open claimed press as a release at its last position.
    void endOpenPress();

    std::function<int()> m_currentPage;
    CanvasInteraction *m_interaction = nullptr;
    bool m_handling = false;     // a mouse handler of the canvas is on the stack
    bool m_pressClaimed = false; // a press that claimed its moves and release is open
    Qt::MouseButton m_pressButton = Qt::NoButton; // the open press's button and last point
    QPointF m_lastPos;
    QPointF m_lastGlobalPos;
    Qt::KeyboardModifiers m_lastModifiers;
    // Mouse events that came while a handler ran; a null entry marks where the
    // mouse was lost.
    std::deque<std::unique_ptr<QMouseEvent>> m_queuedMouse;
};
