#pragma once

// The About window: modeless, on top, one for the program's whole life.

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace vehiquo::app {

class Dialogs;
struct LanguageTexts;

class TForm5 final : public QDialog {
  Q_OBJECT
 public:
  TForm5(Dialogs& dialogs, QWidget* parent);
  void ApplyLanguage(const LanguageTexts& texts);
  void Button1Click() { hide(); }
  // Links to web pages and mail addresses open in the system's programs; others do nothing.
  void LinkClicked(const QString& target);

  QLabel* HTMLabel1;
  QPushButton* Button1;

 private:
  Dialogs& dialogs_;
};

}  // namespace vehiquo::app
