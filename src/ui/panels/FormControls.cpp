#include "ui/panels/FormControls.h"

#include "ui/panels/RowElision.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QAbstractItemView>
#include <QWheelEvent>

// ---- EditField

EditField::EditField(QWidget *parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this] { emit TextChange(); });
}

void EditField::setText(const QString &text)
{
    if (text == QLineEdit::text()) {
        emit TextChange();
        return;
    }
    QLineEdit::setText(text);  // raises TextChange through textChanged
}

void EditField::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    const bool show = emit ConstructContextualMenu(&menu, event->pos().x(), event->pos().y());
    if (show && !menu.isEmpty()) {
        if (QAction *chosen = menu.exec(event->globalPos()))
            emit ContextualMenuAction(chosen);
        return;
    }
    QLineEdit::contextMenuEvent(event);
}

// ---- PopupMenu

PopupMenu::PopupMenu(QWidget *parent)
    : QComboBox(parent)
{
    // With a placeholder a QComboBox leaves its chosen row at -1 when the first
    // rows arrive; a blank one shows an empty choice, as a popup with no row does.
    setPlaceholderText(QStringLiteral(" "));
    // A combo box takes the keyboard from the wheel by default, and the next
    // arrow key would then change the menu instead of nudging the selected
    // object: the wheel gives this menu no focus, a click or Tab still does.
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        refreshToolTip();
        emit Change();
    });
}

int PopupMenu::LabelWidth() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).width();
}

QString PopupMenu::ShownText() const
{
    if (currentIndex() < 0)
        return QString();
    QStringList labels;
    for (int row = 0; row < count(); ++row)
        labels.append(itemText(row));
    return RowElision::ShownRow(labels, currentIndex(), RowElision::Measure::Of(fontMetrics()), LabelWidth());
}

int PopupMenu::FullListWidth() const
{
    const QFontMetrics metrics = view() ? view()->fontMetrics() : fontMetrics();
    int widest = 0;
    for (int row = 0; row < count(); ++row)
        widest = qMax(widest, metrics.horizontalAdvance(itemText(row)));
    // Room for the row's margins and a scroll bar of a long list.
    const int margins = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this)
                        + 4 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) + 16;
    return widest + margins + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void PopupMenu::showPopup()
{
    view()->setMinimumWidth(qMax(width(), FullListWidth()));
    QComboBox::showPopup();
}

void PopupMenu::paintEvent(QPaintEvent *)
{
    // As QComboBox paints itself, but with the label elided instead of clipped.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style marks the keyboard's holder only after a Tab; a chooser that a
    // click gave the keyboard shows it too, so the user sees where a key goes.
    if (hasFocus())
        option.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() >= 0)
        option.currentText = ShownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

bool PopupMenu::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip)
        refreshToolTip();  // a size or font may have changed while hidden
    if (event->type() == QEvent::ToolTipChange && !m_settingTip) {
        m_helpText = toolTip();  // the menu's own help text, as the form or a toolbar gave it
        refreshToolTip();
    }
    return QComboBox::event(event);
}

void PopupMenu::resizeEvent(QResizeEvent *event)
{
    QComboBox::resizeEvent(event);
    refreshToolTip();
}

void PopupMenu::changeEvent(QEvent *event)
{
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        refreshToolTip();
}

void PopupMenu::wheelEvent(QWheelEvent *event)
{
    // A row is chosen only from the open list: a wheel turned while the pointer
    // merely passes over the closed menu must not choose one (and send it). The
    // open list takes the wheel itself, so this only ever sees a closed menu.
    event->ignore();
}

void PopupMenu::refreshToolTip()
{
    const QString full = currentIndex() >= 0 ? currentText() : QString();
    const QString tip = ShownText() != full ? full : m_helpText;
    if (tip == toolTip())
        return;
    m_settingTip = true;
    setToolTip(tip);
    m_settingTip = false;
}

// ---- ListBox

namespace {
constexpr int kRowHeight = 18;  // compact rows, so a table shows several points at once
}

ListBox::ListBox(int rows, int columns, QWidget *parent)
    : QTableWidget(rows, columns, parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setShowGrid(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setDragEnabled(false);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::SelectedClicked);
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);  // two equal columns, fixed
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setVisible(false);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            cellItem(r, c);
    }
}

QTableWidgetItem *ListBox::cellItem(int row, int column)
{
    QTableWidgetItem *it = item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(row, column, it);
    }
    return it;
}

QString ListBox::Cell(int row, int column) const
{
    const QTableWidgetItem *it = item(row, column);
    return it ? it->text() : QString();
}

void ListBox::SetCell(int row, int column, const QString &text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    cellItem(row, column)->setText(text);
}

void ListBox::SetCellEditable(int row, int column, bool editable)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    QTableWidgetItem *it = cellItem(row, column);
    it->setFlags(editable ? (it->flags() | Qt::ItemIsEditable) : (it->flags() & ~Qt::ItemIsEditable));
}

bool ListBox::CellEditable(int row, int column) const
{
    const QTableWidgetItem *it = item(row, column);
    return it && (it->flags() & Qt::ItemIsEditable);
}

void ListBox::SetHeading(const QStringList &headings)
{
    if (!headings.isEmpty())
        setHorizontalHeaderLabels(headings);
    horizontalHeader()->setVisible(!headings.isEmpty());
}

bool ListBox::HasHeading() const
{
    return !horizontalHeader()->isHidden();
}

void ListBox::commitData(QWidget *editor)
{
    const QModelIndex edited = currentIndex();
    QTableWidget::commitData(editor);
    if (edited.isValid())
        emit CellAction(edited.row(), edited.column());
}

// ---- ImageWell

ImageWell::ImageWell(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
}

void ImageWell::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void ImageWell::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_image.isNull())
        return;
    QPainter painter(this);
    const QRect area = contentsRect();
    const QImage shown = m_image.size().boundedTo(area.size()) == m_image.size()
                             ? m_image
                             : m_image.scaled(area.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(area.x() + (area.width() - shown.width()) / 2,
                      area.y() + (area.height() - shown.height()) / 2, shown);
}

void ImageWell::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    m_following = emit MouseDown(p.x(), p.y());
    event->accept();
}

void ImageWell::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_following || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint p = event->position().toPoint();
    emit MouseDrag(p.x(), p.y());
}

void ImageWell::mouseReleaseEvent(QMouseEvent *)
{
    m_following = false;
}
