/*
 * A fixed-size, non-modal, always-on-top dialog with one rich-text label and a centred button.
 * ApplyLanguage fills both from the language texts, then grows the label, moves the button and
 * resizes the window to fit. Activated links go through LinkClicked to the Dialogs shell opener,
 * and the button only hides the window.
 */
#include "app/form5.h"

#include <QUrl>

#include <algorithm>

#include "app/dialogs.h"
#include "app/texts/languages.h"

namespace vehiquo::app {

TForm5::TForm5(Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      dialogs_(dialogs) {
  setObjectName(QStringLiteral("TForm5"));
  setWindowTitle(QStringLiteral("Form5"));
  setModal(false);
  setFixedSize(341, 243);
  QFont tahoma(QStringLiteral("Tahoma"));
  tahoma.setPointSize(8);
  setFont(tahoma);
  HTMLabel1 = new QLabel(this);
  HTMLabel1->setObjectName(QStringLiteral("HTMLabel1"));
  HTMLabel1->setGeometry(14, 10, 313, 177);
  HTMLabel1->setTextFormat(Qt::RichText);
  HTMLabel1->setWordWrap(true);
  HTMLabel1->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  // Qt does not open links itself here, so every activated link reaches LinkClicked, which decides
  // what to open.
  HTMLabel1->setOpenExternalLinks(false);
  HTMLabel1->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  HTMLabel1->setText(QStringLiteral("<br>"));
  Button1 = new QPushButton(this);
  Button1->setObjectName(QStringLiteral("Button1"));
  // Centres the 90-wide button in the 341-wide window: (341 - 90) / 2 = 125.
  Button1->setGeometry((341 - 90) / 2, 200, 90, 28);
  connect(Button1, &QPushButton::clicked, this, &TForm5::Button1Click);
  connect(HTMLabel1, &QLabel::linkActivated, this, &TForm5::LinkClicked);
}

void TForm5::ApplyLanguage(const LanguageTexts& texts) {
  HTMLabel1->setText(texts.AboutText);
  setWindowTitle(texts.AboutCaption);
  Button1->setText(texts.AboutCloseCaption);
  // As tall as the text is in this language and font, never shorter than designed.
  const int textHeight = std::max(177, HTMLabel1->heightForWidth(HTMLabel1->width()));
  HTMLabel1->resize(HTMLabel1->width(), textHeight);
  const int buttonWidth = std::max(90, Button1->sizeHint().width());
  // The button sits 13 below the label, whose top is 10. For a text height of 200 the button spans
  // 223 to 250, and the window becomes 266 high.
  Button1->setGeometry((width() - buttonWidth) / 2, 10 + textHeight + 13, buttonWidth, 28);
  setFixedSize(width(), Button1->geometry().bottom() + 16);
}

void TForm5::LinkClicked(const QString& target) {
  // Only targets with a scheme separator or a mailto prefix are passed on; any other target is
  // ignored.
  if (target.contains(QStringLiteral("://")) || target.contains(QStringLiteral("mailto:")))
    dialogs_.OpenWithShell(QUrl(target));
}

}  // namespace vehiquo::app
