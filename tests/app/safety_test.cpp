/*
 * Checks the app's text tables and two text helpers. Every key of each text enum must have a
 * non-empty text in German, English and French; the three must differ, use the same %n
 * placeholders and follow each language's quotes and French spacing. Each manifest problem must
 * get a text of its own, and NameList must cut a list after ten lines.
 */
#include "app/texts/safety.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include <array>

#include "app/texts/check.h"
#include "app/texts/loading.h"
#include "app/texts/opencar.h"
#include "app/texts/recovery.h"
#include "app/texts/restore.h"
#include "app/texts/wizard.h"

namespace vehiquo::app {
namespace {

// Texts are stored by each language's enum value and unpacked as german, english and french, so
// the test relies on those values being 0, 1 and 2 in that order.
constexpr std::array kLanguages{Language::German, Language::English, Language::French};

// Collects the distinct %digit markers, so "%1 of %2, %1" gives {%1, %2}; order and repeats are
// ignored.
QSet<QString> Placeholders(const QString& text) {
  QSet<QString> found;
  for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("%\\d")).globalMatch(text))
    found.insert(m.captured());
  return found;
}

// Each text is written for each language: none is missing or left in another language,
// each fills the same values, and each language quotes its own way.
template <class Key>
void ExpectEveryTextInAllThreeLanguages(int count, QString (*textFor)(Key, Language)) {
  // Keys are cast from 0 to count-1, so each enum must number its texts in one unbroken run.
  for (int k = 0; k < count; ++k) {
    const auto key = static_cast<Key>(k);
    std::array<QString, 3> texts;
    for (Language language : kLanguages) texts[static_cast<std::size_t>(language)] = textFor(key, language);
    const auto& [german, english, french] = texts;
    SCOPED_TRACE(english.toStdString());
    for (const QString& text : texts) {
      EXPECT_FALSE(text.isEmpty()) << k;
      EXPECT_FALSE(text.contains(u'"')) << text.toStdString();
      // English is the reference: every language must fill exactly the same placeholders.
      EXPECT_EQ(Placeholders(text), Placeholders(english)) << text.toStdString();
    }
    EXPECT_NE(german, english);
    EXPECT_NE(english, french);
    EXPECT_NE(german, french);
    EXPECT_FALSE(german.contains(u'«') || german.contains(u'”')) << german.toStdString();
    EXPECT_FALSE(french.contains(u'“') || french.contains(u'„')) << french.toStdString();
    // French sets a space before : ; ? ! and inside « ».
    EXPECT_FALSE(french.contains(QRegularExpression(QStringLiteral("[^ ][:;?!»]|«[^ ]"))))
        << french.toStdString();
  }
}

TEST(SafetyTexts, EveryTextExistsInAllThreeLanguages) {
  ExpectEveryTextInAllThreeLanguages<SafetyText>(kSafetyTextCount, SafetyTextFor);
  ExpectEveryTextInAllThreeLanguages<RecoveryText>(kRecoveryTextCount, TextFor);
  ExpectEveryTextInAllThreeLanguages<RestoreText>(kRestoreTextCount, TextFor);
  ExpectEveryTextInAllThreeLanguages<CheckText>(kCheckTextCount, TextFor);
  ExpectEveryTextInAllThreeLanguages<OpenCarText>(kOpenCarTextCount, TextFor);
  ExpectEveryTextInAllThreeLanguages<LoadingText>(kLoadingTextCount, TextFor);
  ExpectEveryTextInAllThreeLanguages<WizardText>(kWizardTextCount, TextFor);
}

// Open car… says what is wrong with a manifest as the command line's kinds tell it apart.
TEST(SafetyTexts, EachManifestRefusalHasItsOwnReason) {
  for (Language language : kLanguages) {
    QSet<QString> reasons;
    // The set must grow by one for each problem, so a text that repeats an earlier one fails at
    // that problem. The arguments other than the problem stay the same, so only the problem can
    // change the text.
    for (int p = 0; p <= static_cast<int>(manifest::kLastManifestProblem); ++p) {
      const manifest::ManifestError error("", "English", static_cast<manifest::ManifestProblem>(p), "v");
      reasons.insert(ManifestErrorText(error, "car.json", language));
      EXPECT_EQ(reasons.size(), p + 1) << ManifestErrorText(error, "car.json", language).toStdString();
    }
  }
}

TEST(SafetyTexts, ALongListIsCutAfterTenLines) {
  struct Case {
    qsizetype names;
    qsizetype lines;
    const char* last;
  };
  // Beyond ten names, nine are shown and the tenth line counts the rest: 11 names give "and 2
  // more", and 40 give "and 31 more".
  const Case cases[] = {{1, 1, "f1"}, {10, 10, "f10"}, {11, 10, "and 2 more"}, {40, 10, "and 31 more"}};
  for (const Case& c : cases) {
    QStringList names;
    for (qsizetype i = 1; i <= c.names; ++i) names.append(QStringLiteral("f%1").arg(i));
    const QString list = NameList(names, Language::English);
    EXPECT_TRUE(list.startsWith(QStringLiteral("\n    f1"))) << c.names;
    // Every line begins with a newline, so the number of newlines equals the number of lines.
    EXPECT_EQ(list.count(u'\n'), c.lines) << c.names;
    EXPECT_TRUE(list.endsWith(QStringLiteral("\n    ") + c.last)) << list.toStdString();
  }
  // In French, 12 names give nine shown plus "et 3 autres".
  EXPECT_TRUE(NameList(QStringList(12, "x"), Language::French).endsWith(QString::fromUtf8("et 3 autres")));
}

}  // namespace
}  // namespace vehiquo::app
