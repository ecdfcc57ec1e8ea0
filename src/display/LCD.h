#pragma once
#include <QWidget>

// Placeholder: the layout canvas. Replaced by the display model and renderer.
class LCD : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};
