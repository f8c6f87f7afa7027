/*
 * Holds helpers the member record forms share: setting up a member-group combo box, and working
 * out the cost of a private car trip from TExactFigure values rounded to cents.
 */
#include "registers/members/MemberRecordsSupport.h"
#include "controls/IBCheckBox.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBDate.h"
#include "controls/IBEdit.h"
#include "controls/IBMemo.h"
#include "core/DataSet.h"
#include "core/DateTime.h"
#include "forms/AppContext.h"
#include "forms/ToolBar.h"
#include "registers/common/ListForm.h"
#include "registers/common/Picker.h"
#include "registers/common/RegisterControls.h"
#include "registers/common/RegisterLayout.h"
#include "registers/members/MemberLookups.h"
#include "util/MoneyArithmetic.h"
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

void SetupGroupCombo(TIBComboBox& combo) {
  combo.SetDatabase(MainDatabase());
  combo.SetSource(MemberGroups());
  combo.SetSAutoAppend(true);
}

double PrivateCarCost(double spotreba, double km, int kmDecimals, double cenaPaliva, double nahrada) {
  // The fuel part is consumption times distance times 0.01 times fuel price, and the allowance
  // times distance is added to it; the total goes to cents and back. For example, 6.5, 200 km,
  // 1.50 and 0.05 give 19.50 plus 10.00, so 29.50.
  const TExactFigure distance(km, kmDecimals), perHundredKm(0.01, 2);
  const TExactFigure fuel = TExactFigure(spotreba, 2) * distance * perHundredKm * TExactFigure(cenaPaliva, 2);
  return FromCents((fuel + TExactFigure(nahrada, 2) * distance).Cents());
}
