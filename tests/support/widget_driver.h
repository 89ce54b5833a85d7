#pragma once
// Driving dialogs' widgets from a test: the application object, children
// found by object name, buttons pressed, modal runs.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "platform/ui/dialog_buttons.h"
#include "platform/ui_services.h"

QApplication& TestApp();

// A missing widget is a broken test: it stops the run with its name.
template <typename W>
W& Child(QWidget& parent, const char* name) {
  auto* w = parent.findChild<W*>(name);
  if (!w) {
    std::fprintf(stderr, "no widget '%s' of the expected type\n", name);
    std::abort();
  }
  return *w;
}

// The widgets of a dialog handed to a scripted answer.
inline QDialog& Widget(ModalDialog& dialog) { return dynamic_cast<QDialog&>(dialog); }

// Clicks a button and answers as the dialog would have ended: OK only
// when the dialog accepted.
inline int Press(QDialog& dialog, const char* button) {
  dialog.setResult(QDialog::Rejected);
  Child<QAbstractButton>(dialog, button).click();
  return DialogResult(dialog.result());
}

// Runs f on the modal dialog once it shows.
void WhenShown(std::function<void(QDialog&)> f);
