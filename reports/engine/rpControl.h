#pragma once
#include "reports/engine/rpVariables.h"
#include "reports/engine/rpView.h"

// The base of the controls on dialog pages. The wrapped window control lives
// in the concrete class (a widget library's concern); the engine knows only
// what every control shares: bounds, visibility and restrictions.
class TrpControl : public TrpView {
public:
  TrpControl();
  void WriteProperty(const QString& name, const QVariant& value) override;
  void ListProperties() override;
  // The control's picture at its device rectangle (PaintControlImage).
  void Draw(TrpRunContext& run, QPainter* canvas) override;
  // Adds nothing: a dialog control has no stretch item.
  void AddContextMenuItems(QList<TrpContextMenuItem>& items) override {}

  // The build of the control's dialog page hands it the build's run when the
  // page starts and takes it back when the build ends: what the control
  // does meanwhile on its own (a click's script, a query's parameters, a
  // script's move) belongs to that run.
  void BeginRun(TrpRunContext& run) {
    run_ = &run;
    BuildStarting();
  }
  void EndRun() { run_ = nullptr; }
  // The run handed over; null outside a build (designing, loading).
  TrpRunContext* BuildRun() const { return run_; }

protected:
  // Called when the control's dialog page starts building, the run handed over.
  virtual void BuildStarting() {}
  // Called when scripts or the inspector set Visible; the concrete class passes it to its control.
  virtual void ControlVisibilityChanged() {}
  // Paints the wrapped control's image at Left, Top; the concrete class knows its control.
  virtual void PaintControlImage() {}

private:
  TrpRunContext* run_ = nullptr;
};

// The base of components without a window (the report's database, table and
// query components): always 28 x 28 pixels in the designer, with the values
// of its component's properties kept in StoredValues.
class TrpNonVisualControl : public TrpControl {
public:
  TrpNonVisualControl();
  void WriteProperty(const QString& name, const QVariant& value) override;
  void ListProperties() override;
  // The common attributes and Propdata: a component stream of pLeft and pTop.
  void WriteXmlElement(QString& element) override;
  // Always 28 x 28 pixels: a button-face square with a raised edge and the icon.
  void Draw(TrpRunContext& run, QPainter* canvas) override;

  // The component that bears the object's name (its data set or
  // connection), null where the concrete class has none.
  virtual QObject* WrappedComponent() const { return nullptr; }

  TrpVariables StoredValues;
  QImage IconBitmap;

protected:
  void PaintControlImage() override;
  // Called when the object's Name is set; the concrete class renames its component.
  virtual void ComponentRenamed() {}
};
