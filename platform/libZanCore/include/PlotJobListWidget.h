#pragma once

#include <QWidget>

namespace ZanSystem {

// Job table widget interface handed out by the plot engine.
class PlotJobListWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PlotJobListWidget(QWidget* parent = nullptr) : QWidget(parent) {}
    ~PlotJobListWidget() override = default;
};

} // namespace ZanSystem
