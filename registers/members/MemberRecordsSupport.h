#pragma once
#include "db/SqlCondition.h"
#include "registers/common/DialogField.h"
#include "registers/common/RegisterControls.h" // the shared rows and lookups these dialogs use
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtWidgets/QWidget>
#include <functional>

class QLabel;
class TSpeedButton;
class TField;
class TIBCheckBox;
class TIBComboBox;
class TIBCurrencyEdit;
class TIBDate;
class TIBEdit;
class TIBMemo;
class TListForm;
class TRegisterLayout;
struct TListQuery;

// Small routines only the member records share (work duty, entrusted items,
// awards, offences, mail, guard): the lookup of member groups and the cost
// of a private car. What other registers share with them is in
// registers/common/RegisterControls.h.

// A lookup of the member groups (c_clenenie_clenov) by name.
void SetupGroupCombo(TIBComboBox& combo);

// The cost of a private car used for the branch (work duty, a guard's
// inspection): consumption (litres per 100 km) × kilometres ÷ 100 × fuel
// price, plus compensation per kilometre × kilometres, computed exactly and
// rounded once to the cent. The kilometres have `kmDecimals` places, the
// other figures two, as their edits hold them.
double PrivateCarCost(double spotreba, double km, int kmDecimals, double cenaPaliva, double nahrada);
