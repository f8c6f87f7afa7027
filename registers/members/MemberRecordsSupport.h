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
// awards, offences, mail, guard): the lookup of member groups. What other registers share with them is in
// registers/common/RegisterControls.h.

// A lookup of the member groups (c_clenenie_clenov) by name.
void SetupGroupCombo(TIBComboBox& combo);
