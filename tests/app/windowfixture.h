#pragma once

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTableView>
#include <QToolButton>
#include <array>
#include <filesystem>
#include <memory>
#include <ostream>

#include "app/form1.h"
#include "core/game/registry.h"
#include "recordingdialogs.h"

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace vehiquo::testing {

// A path as the window's fields hold it.
inline QString Path(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

// A button's caption as it reads on screen: without the "&" that marks its key letter.
inline QString ShownText(const QAbstractButton* button) {
  QString shown;
  const QString text = button->text();
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

// A main window with recorded dialogs and a registry of the test's own.
struct Window {
  explicit Window(int systemLanguage = 1033, QString programFolder = {}) {
    environment.DialogService = &dialogs;
    environment.Registry = &registry;
    environment.SystemLanguageId = systemLanguage;
    environment.ProgramFolder = std::move(programFolder);
    form = std::make_unique<app::TForm1>(environment);
  }
  // Shows the window, which runs start-up; from here on a model of the window's grids
  // that breaks its contract ends the test run.
  app::TForm1& Show() {
    // The text grid, never shown, holds no model; its rows are tested all the same.
    QList<QAbstractItemModel*> models = {form->TextRows};
    for (QTableView* grid : form->findChildren<QTableView*>())
      if (grid->model() != nullptr) models.append(grid->model());
    for (QAbstractItemModel* model : models)
      if (!model->findChild<QAbstractItemModelTester*>())
        new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::Fatal, model);
    form->show();
    return *form;
  }
  template <typename T>
  T* Find(const QString& name) const {
    return form->findChild<T*>(name);
  }

  // What each mode (add car, delete car, add manufacturer) shows the player about the
  // loaded folder: whether the button that goes on towards a change is open once the mode's
  // entries are filled in (Next on the wizard's first page, "Delete car", "Add
  // manufacturer"), the mode's reason line and its mode button's tooltip.
  struct ModeState {
    bool Open = false;
    QString Line;
    QString Tip;
  };
  [[nodiscard]] std::array<ModeState, 3> Modes() const {
    Find<QLineEdit>("Edit16")->setText("Probe");
    Find<QLineEdit>("Edit18")->setText("probe");
    Find<QLineEdit>("Edit1")->setText("Probe");
    const auto state = [this](const char* mode, const char* panel, const char* button) {
      QWidget* group = Find<QWidget>(panel);
      return ModeState{group->findChild<QPushButton*>(button)->isEnabled(),
                       group->findChild<QLabel*>("ReasonLine")->text(), Find<QToolButton>(mode)->toolTip()};
    };
    return {state("SpeedButton1", "GroupBox1", "Button22"), state("SpeedButton2", "GroupBox5", "Button25"),
            state("SpeedButton3", "GroupBox2", "Button1")};
  }

  RecordingDialogs dialogs;
  FakeRegistryReader registry;
  app::Environment environment;
  std::unique_ptr<app::TForm1> form;
};

}  // namespace vehiquo::testing
