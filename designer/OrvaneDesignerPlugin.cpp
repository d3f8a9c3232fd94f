#include "OrvaneDesignerPlugin.h"

#include <QIcon>

#include "OrvanePlayerUnit.h"

TOrvanePlayerDesignerPlugin::TOrvanePlayerDesignerPlugin(QObject *parent) : QObject(parent) {}

QString TOrvanePlayerDesignerPlugin::name() const { return QStringLiteral("Orvane::TOrvanePlayer"); }

QString TOrvanePlayerDesignerPlugin::group() const { return QStringLiteral("Orvane"); }

QString TOrvanePlayerDesignerPlugin::toolTip() const {
  return QStringLiteral("Media player panel (libvlc)");
}

QString TOrvanePlayerDesignerPlugin::whatsThis() const {
  return QStringLiteral("A panel that plays media through libvlc and shows the video in it. "
                        "libvlc is found and loaded when the program first plays.");
}

QString TOrvanePlayerDesignerPlugin::includeFile() const {
  return QStringLiteral("OrvanePlayerUnit.h");
}

QIcon TOrvanePlayerDesignerPlugin::icon() const {
  return QIcon(QStringLiteral(":/orvane/TOrvanePlayer"));
}

bool TOrvanePlayerDesignerPlugin::isContainer() const { return false; }

QWidget *TOrvanePlayerDesignerPlugin::createWidget(QWidget *parent) {
  // Designer hands its form editor to initialize() before it makes any widget; QUiLoader
  // and QFormBuilder never do, and their programs want a player that plays.
  return new Orvane::TOrvanePlayer(parent, /*designMode*/ core != nullptr);
}

bool TOrvanePlayerDesignerPlugin::isInitialized() const { return initialized; }

void TOrvanePlayerDesignerPlugin::initialize(QDesignerFormEditorInterface *formEditor) {
  if (initialized)
    return;
  core = formEditor;
  initialized = true;
}

QString TOrvanePlayerDesignerPlugin::domXml() const {
  // The start options and the two texts are data for libvlc and the program, not words
  // for a translator: uic then writes them into setupUi, not into retranslateUi.
  return QStringLiteral(R"(<ui language="c++" displayname="TOrvanePlayer">
 <widget class="Orvane::TOrvanePlayer" name="Player">
  <property name="geometry">
   <rect><x>0</x><y>0</y><width>320</width><height>240</height></rect>
  </property>
 </widget>
 <customwidgets>
  <customwidget>
   <class>Orvane::TOrvanePlayer</class>
   <extends>QFrame</extends>
   <header>OrvanePlayerUnit.h</header>
   <propertyspecifications>
    <stringpropertyspecification name="SnapShotFmt" notr="true" type="singleline"/>
    <stringpropertyspecification name="LastError" notr="true" type="singleline"/>
    <stringpropertyspecification name="StartOptions" notr="true" type="singleline"/>
   </propertyspecifications>
  </customwidget>
 </customwidgets>
</ui>
)");
}
