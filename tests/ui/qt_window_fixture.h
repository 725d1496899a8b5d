#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include "tests/ui/behaviour_fixture.h"
#include "ui/main_window_definition.h"
#include "ui/toolkit/qt/qt_window.h"
#include "ui/toolkit/toolkit.h"

namespace identstrip::ui {

// The one Qt toolkit of the test program (Qt allows one application object).
Toolkit& TestToolkit();

// The behaviour suite's window, with Qt's widgets at hand.
class MainWindowTest : public testing::BehaviourTest {
 protected:
  void SetUp() override {
    BehaviourTest::SetUp();
    qt_ = static_cast<qt::QtWindow*>(window_.get());
  }

  void Create(const WindowDefinition& definition) {
    window_.reset();
    window_ = TestToolkit().CreateWindow(definition, variables_);
    qt_ = static_cast<qt::QtWindow*>(window_.get());
  }

  QWidget* Widget(int control) const { return qt_->ControlWidget(control); }
  QLineEdit* Entry(int control) const { return qobject_cast<QLineEdit*>(Widget(control)); }
  QPushButton* Button(int control) const { return qobject_cast<QPushButton*>(Widget(control)); }

  qt::QtWindow* qt_ = nullptr;
};

}  // namespace identstrip::ui
