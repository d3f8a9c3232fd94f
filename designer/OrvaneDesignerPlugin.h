// The Qt Designer plugin of the player panel: offers TOrvanePlayer in the widget box.
#pragma once

#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

/// Designer's factory for Orvane::TOrvanePlayer. Inside Designer (initialized with a form
/// editor) the panel is made in design mode: no video window, no overlay, no libvlc. A
/// QUiLoader that uses the plugin at run time never initializes it with a form editor and
/// gets a working player.
class TOrvanePlayerDesignerPlugin : public QObject, public QDesignerCustomWidgetInterface {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetInterface")
  Q_INTERFACES(QDesignerCustomWidgetInterface)

public:
  explicit TOrvanePlayerDesignerPlugin(QObject *parent = nullptr);

  /// The class name as uic writes it: "Orvane::TOrvanePlayer".
  QString name() const override;
  /// The widget-box group, "Orvane".
  QString group() const override;
  QString toolTip() const override;
  QString whatsThis() const override;
  /// The header that uic includes for the class.
  QString includeFile() const override;
  /// The palette icon "TOrvanePlayer" from the library's resources.
  QIcon icon() const override;
  bool isContainer() const override;
  /// A new panel; in design mode when the plugin runs inside Designer.
  QWidget *createWidget(QWidget *parent) override;
  bool isInitialized() const override;
  /// Called by Designer with its form editor before it makes any widget.
  void initialize(QDesignerFormEditorInterface *core) override;
  /// The widget-box entry: its display name, default size and the string properties that
  /// are not translatable.
  QString domXml() const override;

private:
  QDesignerFormEditorInterface *core = nullptr;
  bool initialized = false;
};
