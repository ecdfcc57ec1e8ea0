#pragma once
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QTableWidget>

class QAction;
class QMenu;

// Thin control classes of the main window's form. Each makes a Qt widget raise
// its event the way the window's handlers rely on: a change made by code raises
// the same event as the user's change.

// One-line edit field. TextChange follows every setting of the text, by the user
// or by code, also when code sets the text the field already shows.
class EditField : public QLineEdit
{
    Q_OBJECT
public:
    explicit EditField(QWidget *parent = nullptr);

    // Hides QLineEdit::setText so that setting the same text still raises TextChange.
    void setText(const QString &text);

signals:
    void TextChange();
    // Asked before the field's context menu shows: fill `base` and return true to
    // show it. When no handler returns true the standard edit menu shows.
    bool ConstructContextualMenu(QMenu *base, int x, int y);
    // The item the user chose from a menu built by ConstructContextualMenu.
    bool ContextualMenuAction(QAction *hitItem);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
};

// Popup menu. Adding rows never chooses one (a QComboBox would choose its first
// row by itself); Change follows every change of the chosen row, by the user or
// by code, and only then: the wheel over the closed menu chooses nothing and
// takes no keyboard focus. A chosen row wider than the menu shows shortened,
// keeping the words that tell it from the other rows where they fit (see
// RowElision), with its full label as the tooltip (otherwise the tooltip is the
// menu's own help text); the open list is as wide as its longest row.
class PopupMenu : public QComboBox
{
    Q_OBJECT
public:
    explicit PopupMenu(QWidget *parent = nullptr);

    // The width the open list needs to show its longest row whole.
    int FullListWidth() const;
    // The chosen row's label as the closed menu shows it (elided when too wide).
    QString ShownText() const;
    // The room for the label inside the closed menu.
    int LabelWidth() const;
    void showPopup() override;

signals:
    void Change();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void refreshToolTip();

    QString m_helpText;          // the tooltip given to the menu from outside
    bool m_settingTip = false;   // the menu itself is changing its tooltip
};

// List box with cells. CellAction reports a cell the user has finished editing;
// setting a cell's text from code raises nothing. No cell is editable until code
// makes it so.
class ListBox : public QTableWidget
{
    Q_OBJECT
public:
    ListBox(int rows, int columns, QWidget *parent = nullptr);

    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString &text);
    void SetCellEditable(int row, int column, bool editable);
    bool CellEditable(int row, int column) const;
    // The heading row's texts; an empty list hides the heading.
    void SetHeading(const QStringList &headings);
    bool HasHeading() const;

signals:
    void CellAction(int row, int column);

protected:
    void commitData(QWidget *editor) override;

private:
    QTableWidgetItem *cellItem(int row, int column);
};

// Image well: shows a picture. MouseDown decides whether the well follows the
// press with MouseDrag events until the button is released.
class ImageWell : public QFrame
{
    Q_OBJECT
public:
    explicit ImageWell(QWidget *parent = nullptr);

    void setImage(const QImage &image);
    QImage image() const { return m_image; }

signals:
    bool MouseDown(int x, int y);
    void MouseDrag(int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage m_image;
    bool m_following = false;
};
