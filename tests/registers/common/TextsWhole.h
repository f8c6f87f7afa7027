#pragma once
// Every word a shown dialog offers is there to be read: each label, check
// box and button caption fits its control, no control covers a label, and
// each column title of its grids fits its column, the columns within the
// grid's view. Measured in the fonts the controls draw with.
#include "controls/DbGridQPL.h"
#include "controls/QPLBtn.h"
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <gtest/gtest.h>

// A fishing ground's full name of the length a branch gives its grounds (50).
inline const QString kLongGroundName = QStringLiteral("Slnečné jazerá Senec, sever (ZO Senec) - 2-5670-10");

inline QRect PlaceInForm(const QWidget& form, const QWidget& w) { return {w.mapTo(&form, QPoint(0, 0)), w.size()}; }

inline std::string WidgetName(const QWidget& w) {
  const QString name = w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className()) : w.objectName();
  return name.toStdString();
}

// The width a one-line text needs in a font, "&" marking an accelerator.
inline int TextWidth(const QFont& font, const QString& text) {
  return QFontMetrics(font).boundingRect(QRect(0, 0, 10000, 1000), Qt::TextShowMnemonic, text).width();
}

inline void ExpectLabelsWhole(const QWidget& form, const std::string& what) {
  const QList<QWidget*> all = form.findChildren<QWidget*>();
  for (const QLabel* label : form.findChildren<QLabel*>()) {
    if (!label->isVisibleTo(&form) || label->text().isEmpty() || label->wordWrap()) continue;
    EXPECT_GE(label->contentsRect().width(), TextWidth(label->font(), label->text()))
        << what << ": \"" << label->text().toStdString() << "\" is cut";
    const QRect place = PlaceInForm(form, *label);
    for (const QWidget* other : all) {
      const bool control = qobject_cast<const QAbstractButton*>(other) || qobject_cast<const QLineEdit*>(other) ||
                           qobject_cast<const QComboBox*>(other) || qobject_cast<const QLabel*>(other);
      if (!control || other == label || !other->isVisibleTo(&form) || other->isAncestorOf(label) ||
          label->isAncestorOf(other))
        continue;
      EXPECT_FALSE(place.intersects(PlaceInForm(form, *other)))
          << what << ": " << WidgetName(*other) << " covers \"" << label->text().toStdString() << "\"";
    }
  }
}

inline void ExpectButtonsWhole(const QWidget& form, const std::string& what) {
  for (const QAbstractButton* button : form.findChildren<QAbstractButton*>()) {
    if (!button->isVisibleTo(&form) || button->text().isEmpty()) continue;
    const std::string caption = what + ": \"" + button->text().toStdString() + "\"";
    if (const auto* own = qobject_cast<const TQPLBtn*>(button)) {
      // The button breaks a caption too long for it; what it then draws must still fit.
      const QRect content = own->rect().adjusted(4, 4, -4, -4);
      const TQPLBtn::TLayout layout = own->Layout(content);
      EXPECT_FALSE(layout.Wrapped && !own->text().contains(QLatin1Char('|'))) << caption << " breaks";
      EXPECT_TRUE(content.contains(layout.Caption)) << caption << " is cut";
    } else if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button)) {
      EXPECT_GE(button->width(), button->sizeHint().width()) << caption << " is cut";
    } else {
      EXPECT_GE(button->width(), TextWidth(button->font(), button->text()) + 8) << caption << " is cut";
    }
  }
}

inline void ExpectGridTitlesWhole(const QWidget& form, const std::string& what) {
  for (const TDbGridQPL* grid : form.findChildren<TDbGridQPL*>()) {
    if (!grid->isVisibleTo(&form)) continue;
    const QHeaderView& header = *grid->horizontalHeader();
    for (int i = 0; i < grid->ColumnCount(); ++i) {
      const TGridColumn& column = *grid->Column(i);
      // 3 pixels of room on each side of the title, the line 1 more.
      EXPECT_GE(header.sectionSize(header.logicalIndex(i)),
                QFontMetrics(grid->TitleFont()).horizontalAdvance(column.Title) + 7)
          << what << ": the title \"" << column.Title.toStdString() << "\" of " << WidgetName(*grid) << " is cut";
    }
    EXPECT_LE(header.length(), grid->viewport()->width())
        << what << ": a column of " << WidgetName(*grid) << " lies out of view";
  }
}

// Labels, buttons and grid titles of the shown form, all whole.
inline void ExpectTextsWhole(const QWidget& form, const QString& name) {
  const std::string what = name.toStdString();
  ExpectLabelsWhole(form, what);
  ExpectButtonsWhole(form, what);
  ExpectGridTitlesWhole(form, what);
}
