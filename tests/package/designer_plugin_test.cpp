// The Qt Designer plugin as its three users see it, in a program that does not link the
// Orvane libraries: only the plugin file brings them in.
//   DesignerPlugin  QPluginLoader on the plugin file (ORVANE_DESIGNER_PLUGIN), as Designer
//                   loads it: the widget-box entry and a player made in design mode.
//   UiLoader        QUiLoader with the plugin's folder: a form loaded at run time gets a
//                   live player with the form's values.
//   DesignerForm    Designer's own form editor (QT_PLUGIN_PATH holds the plugin): the widget
//                   box offers the player, a form with it loads into a design-mode player,
//                   the property editor has every published property, and the form saved
//                   again (to ORVANE_SAVED_FORM) keeps the changed values.
// Each suite runs in a process of its own: a plugin is loaded once per process.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMap>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QPluginLoader>
#include <QXmlStreamReader>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtDesigner/QDesignerPropertyEditorInterface>
#include <QtDesigner/QDesignerComponents>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormEditorPluginInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QDesignerFormWindowManagerInterface>
#include <QtDesigner/QDesignerIntegration>
#include <QtDesigner/QDesignerMemberSheetExtension>
#include <QtDesigner/QDesignerPropertySheetExtension>
#include <QtDesigner/QDesignerWidgetBoxInterface>
#include <QtDesigner/QDesignerWidgetDataBaseInterface>
#include <QtDesigner/QExtensionManager>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <QtUiTools/QUiLoader>

#include <fstream>
#include <string>

namespace {

const char *const kClassName = "Orvane::TOrvanePlayer";

QApplication &App() {
  static int argc = 1;
  static char name[] = "designer_plugin_test";
  static char *argv[] = {name, nullptr};
  static QApplication *app = new QApplication(argc, argv);
  return *app;
}

QString Env(const char *name) {
  const QString value = qEnvironmentVariable(name);
  EXPECT_FALSE(value.isEmpty()) << name << " is not set";
  return value;
}

QString FormPath() { return QStringLiteral(ORVANE_PACKAGE_FORMS_DIR "/PlayerForm.ui"); }

/// Whether libvlc or libvlccore is mapped into this process.
bool LibVlcLoaded() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("/libvlc.so") != std::string::npos ||
        line.find("/libvlccore.so") != std::string::npos)
      return true;
  return false;
}

/// A panel in design mode has no video window and no overlay: no child widgets at all.
void ExpectDesignMode(QWidget *player) {
  EXPECT_TRUE(player->findChildren<QWidget *>().isEmpty())
      << "a design-mode player has no video window and no mouse overlay";
  EXPECT_FALSE(LibVlcLoaded()) << "design mode must not load libvlc";
}

struct Published {
  const char *name;
  bool writable;
  const char *enumName;  // null: not an enum
  QStringList keys;
};

// Every published property of the player, in its published order, with the enum keys that
// the property editor offers.
const Published kPublished[] = {
    {"SpuShow", true, nullptr, {}},
    {"OsdShow", true, nullptr, {}},
    {"TitleShow", true, nullptr, {}},
    {"TitleShowPos", true, "TOrvaneTitlePosition",
     {"plvPosCenter", "plvPosLeft", "plvPosRight", "plvPosTop", "plvPosTopLeft",
      "plvPosTopRight", "plvPosBottom", "plvPosBottomLeft", "plvPosBottomRight"}},
    {"TitleShowTimeOut", true, nullptr, {}},
    {"VideoOutput", true, "TVideoOutput",
     {"voDefault", "voWinGdi", "voDirectX", "voDirect3d", "voOpenGl", "voDummy"}},
    {"AudioOutput", true, "TAudioOutput", {"aoDefault", "aoDirectX", "aoWaveOut", "aoDummy"}},
    {"VideoOnTop", true, nullptr, {}},
    {"UseOverlay", true, nullptr, {}},
    {"SnapShotFmt", true, nullptr, {}},
    {"SnapshotPrv", true, nullptr, {}},
    {"DeinterlaceFilter", true, "TDeinterlaceFilter", {"deOFF", "deON"}},
    {"DeinterlaceModeName", false, nullptr, {}},
    {"DeinterlaceMode", true, "TDeinterlaceMode",
     {"dmDISCARD", "dmBLEND", "dmMEAN", "dmBOB", "dmLINEAR", "dmX", "dmYADIF", "dmYADIF2x",
      "dmPHOSPHOR", "dmIVTC"}},
    {"ViewTeletext", true, nullptr, {}},
    {"LastError", true, nullptr, {}},
    {"StartOptions", true, nullptr, {}},
    {"UseEvents", true, nullptr, {}},
    {"MouseEventsHandler", true, "TOrvanePlayerMouseEventsHandler",
     {"mehComponent", "mehVideoLAN"}},
    {"LastAudioOutput", false, nullptr, {}},
    {"LastAudioOutputDeviceId", false, nullptr, {}},
    {"DragKind", true, "TDragKind", {"dkDrag", "dkDock"}},
    {"DragMode", true, "TDragMode", {"dmManual", "dmAutomatic"}},
    {"Volume", true, nullptr, {}},
    {"Muted", true, nullptr, {}},
    {"PlaybackRate", true, nullptr, {}},
    {"FullScreenOnDblClick", true, nullptr, {}},
    {"VideoOutputInUse", false, nullptr, {}},
};

void ExpectPublishedProperties(const QObject *player) {
  const QMetaObject *meta = player->metaObject();
  for (const Published &p : kPublished) {
    SCOPED_TRACE(p.name);
    const int index = meta->indexOfProperty(p.name);
    ASSERT_GE(index, 0) << "not published";
    const QMetaProperty property = meta->property(index);
    EXPECT_TRUE(property.isDesignable());
    EXPECT_EQ(property.isWritable(), p.writable);
    EXPECT_EQ(property.isEnumType(), p.enumName != nullptr);
    if (!p.enumName)
      continue;
    const QMetaEnum e = property.enumerator();
    EXPECT_STREQ(e.name(), p.enumName);
    EXPECT_STREQ(e.scope(), "Orvane");
    QStringList keys;
    for (int i = 0; i < e.keyCount(); ++i)
      keys << QString::fromLatin1(e.key(i));
    EXPECT_EQ(keys, p.keys);
  }
}

/// The properties that the form gives the widget of that name: name -> value element and text.
QMap<QString, QString> FormProperties(const QString &xml, const QString &widgetName) {
  QMap<QString, QString> result;
  QXmlStreamReader reader(xml);
  int depth = 0, widgetDepth = -1;
  QString property;
  QString value;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement()) {
      ++depth;
      if (reader.name() == QLatin1String("widget") &&
          reader.attributes().value("name") == widgetName)
        widgetDepth = depth;
      else if (widgetDepth > 0 && depth == widgetDepth + 1 &&
               reader.name() == QLatin1String("property"))
        property = reader.attributes().value("name").toString(), value.clear();
      else if (!property.isEmpty())
        value += QLatin1Char('<') + reader.name().toString() + QLatin1Char('>');
    } else if (reader.isCharacters() && !property.isEmpty() && !reader.isWhitespace()) {
      value += reader.text().toString();
    } else if (reader.isEndElement()) {
      if (widgetDepth > 0 && depth == widgetDepth + 1 && !property.isEmpty()) {
        result.insert(property, value);
        property.clear();
      }
      if (depth == widgetDepth)
        widgetDepth = -1;
      --depth;
    }
  }
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  return result;
}

QString ReadFile(const QString &path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return QString::fromUtf8(file.readAll());
}

// ---------------------------------------------------------------------------------------

TEST(DesignerPlugin, OffersThePlayerAndMakesItInDesignMode) {
  App();
  QPluginLoader loader(Env("ORVANE_DESIGNER_PLUGIN"));
  ASSERT_TRUE(loader.load()) << loader.errorString().toStdString();
  auto *plugin = qobject_cast<QDesignerCustomWidgetInterface *>(loader.instance());
  ASSERT_NE(plugin, nullptr) << "not a QDesignerCustomWidgetInterface";

  EXPECT_EQ(plugin->name(), QLatin1String(kClassName));
  EXPECT_EQ(plugin->includeFile(), QLatin1String("OrvanePlayerUnit.h"));
  EXPECT_EQ(plugin->group(), QLatin1String("Orvane"));
  EXPECT_FALSE(plugin->isContainer());
  EXPECT_FALSE(plugin->icon().isNull()) << "the palette icon TOrvanePlayer is missing";
  EXPECT_FALSE(plugin->icon().availableSizes().isEmpty());
  const QString dom = plugin->domXml();
  EXPECT_TRUE(dom.contains(QLatin1String("displayname=\"TOrvanePlayer\""))) << dom.toStdString();
  EXPECT_TRUE(dom.contains(QLatin1String("<widget class=\"Orvane::TOrvanePlayer\"")));

  // Designer initializes the plugin with its form editor before it makes a widget.
  QDesignerFormEditorInterface core;
  plugin->initialize(&core);
  EXPECT_TRUE(plugin->isInitialized());
  QWidget form;
  QWidget *player = plugin->createWidget(&form);
  ASSERT_NE(player, nullptr);
  EXPECT_STREQ(player->metaObject()->className(), kClassName);
  EXPECT_EQ(player->parentWidget(), &form);
  ExpectDesignMode(player);
  ExpectPublishedProperties(player);

  // What the property editor does: write each property; design mode keeps the values
  // and still makes nothing (a size change neither).
  struct Edit {
    const char *name;
    QVariant value, expected;
  };
  const Edit edits[] = {
      {"SpuShow", false, false},
      {"OsdShow", false, false},
      {"TitleShow", true, true},
      {"TitleShowPos", 6, 6},
      {"TitleShowTimeOut", 4000u, 4000u},
      {"VideoOutput", 5, 5},
      {"AudioOutput", 3, 3},
      {"VideoOnTop", true, true},
      {"UseOverlay", true, true},
      {"SnapShotFmt", QStringLiteral("JPG"), QStringLiteral("jpg")},
      {"SnapshotPrv", true, true},
      {"DeinterlaceFilter", 1, 1},
      {"DeinterlaceMode", 7, 7},
      {"ViewTeletext", true, false},  // nothing plays, so teletext stays off
      {"LastError", QStringLiteral("text"), QStringLiteral("text")},
      {"StartOptions", QStringList{"--aout=dummy"}, QStringList{"--aout=dummy"}},
      {"UseEvents", false, false},
      {"MouseEventsHandler", 1, 1},
      {"DragKind", 1, 1},
      {"DragMode", 1, 1},
      {"Volume", 140, 100},  // clamped to 0..100
      {"Muted", true, true},
      {"PlaybackRate", 1.5, 1.5},
      {"FullScreenOnDblClick", true, true},
  };
  for (const Edit &edit : edits) {
    SCOPED_TRACE(edit.name);
    EXPECT_TRUE(player->setProperty(edit.name, edit.value));
    const QVariant read = player->property(edit.name);
    if (read.metaType().flags() & QMetaType::IsEnumeration)
      EXPECT_EQ(read.toInt(), edit.expected.toInt());
    else
      EXPECT_EQ(read, edit.expected);
  }
  EXPECT_EQ(player->property("DeinterlaceModeName").toString(), QLatin1String("yadif2x"));
  player->resize(500, 300);
  EXPECT_EQ(player->size(), QSize(500, 300));
  ExpectDesignMode(player);
}

TEST(UiLoader, LoadsALivePlayerWithTheFormValues) {
  App();
  QUiLoader loader;
  loader.clearPluginPaths();
  loader.addPluginPath(QFileInfo(Env("ORVANE_DESIGNER_PLUGIN")).absolutePath());
  ASSERT_TRUE(loader.availableWidgets().contains(QLatin1String(kClassName)));
  QFile file(FormPath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  std::unique_ptr<QWidget> form(loader.load(&file));
  ASSERT_TRUE(form) << loader.errorString().toStdString();
  auto *player = form->findChild<QWidget *>(QStringLiteral("Player"));
  ASSERT_NE(player, nullptr);
  EXPECT_STREQ(player->metaObject()->className(), kClassName);
  EXPECT_FALSE(player->findChildren<QWidget *>().isEmpty())
      << "a form loaded at run time needs a player with its video window";
  EXPECT_EQ(player->property("MouseEventsHandler").toInt(), 1);
  EXPECT_EQ(player->property("SpuShow").toBool(), false);
  EXPECT_EQ(player->property("TitleShowPos").toInt(), 6);
  EXPECT_EQ(player->property("TitleShowTimeOut").toUInt(), 3500u);
  EXPECT_EQ(player->property("SnapShotFmt").toString(), QLatin1String("jpg"));
  EXPECT_EQ(player->property("DeinterlaceMode").toInt(), 7);
  EXPECT_EQ(player->property("StartOptions").toStringList(),
            QStringList({"--vout=dummy", "--aout=dummy", "--gl=none", "--gles2=none"}));
  EXPECT_FALSE(LibVlcLoaded()) << "libvlc is loaded when the player first plays, not before";
}

TEST(DesignerForm, OffersLoadsEditsAndSavesThePlayer) {
  App();
  QDesignerComponents::initializeResources();
  QDesignerFormEditorInterface *core = QDesignerComponents::createFormEditor(nullptr);
  QDesignerComponents::initializePlugins(core);
  // Designer's own editors (the signal/slot editor among them), as Designer starts them.
  for (QObject *plugin : QPluginLoader::staticInstances())
    if (auto *editorPlugin = qobject_cast<QDesignerFormEditorPluginInterface *>(plugin))
      if (!editorPlugin->isInitialized())
        editorPlugin->initialize(core);
  new QDesignerIntegration(core, core);
  QWidget host;
  QDesignerWidgetBoxInterface *box = QDesignerComponents::createWidgetBox(core, &host);
  core->setWidgetBox(box);
  QDesignerPropertyEditorInterface *editor = QDesignerComponents::createPropertyEditor(core, &host);
  core->setPropertyEditor(editor);

  // The widget box: an entry "TOrvanePlayer" in the group "Orvane".
  bool offered = false;
  for (int c = 0; c < box->categoryCount(); ++c) {
    const QDesignerWidgetBoxInterface::Category category = box->category(c);
    for (int w = 0; w < category.widgetCount(); ++w) {
      const QDesignerWidgetBoxInterface::Widget widget = category.widget(w);
      if (widget.name() == QLatin1String("TOrvanePlayer")) {
        offered = true;
        EXPECT_EQ(category.name(), QLatin1String("Orvane"));
        EXPECT_TRUE(widget.domXml().contains(QLatin1String(kClassName)));
      }
    }
  }
  EXPECT_TRUE(offered) << "no widget-box entry TOrvanePlayer";
  QDesignerWidgetDataBaseInterface *db = core->widgetDataBase();
  const int item = db->indexOfClassName(QLatin1String(kClassName));
  ASSERT_GE(item, 0) << "Designer does not know the class";
  EXPECT_FALSE(db->item(item)->icon().isNull());
  EXPECT_EQ(db->item(item)->includeFile(), QLatin1String("OrvanePlayerUnit.h"));

  // The form with the player, loaded as Designer opens a file.
  QDesignerFormWindowInterface *window = core->formWindowManager()->createFormWindow(&host);
  // Added as Designer adds it, so that its tools (the signal/slot editor) attach to it.
  core->formWindowManager()->addFormWindow(window);
  window->setFileName(FormPath());
  const QString original = ReadFile(FormPath());
  QString error;
  QFile file(FormPath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  ASSERT_TRUE(window->setContents(&file, &error)) << error.toStdString();
  window->show();
  QWidget *player = window->mainContainer()->findChild<QWidget *>(QStringLiteral("Player"));
  ASSERT_NE(player, nullptr);
  EXPECT_STREQ(player->metaObject()->className(), kClassName);
  ExpectDesignMode(player);
  ExpectPublishedProperties(player);

  // The property sheet behind the property editor: every published property is there, the
  // enums as enums. Designer lists writable properties only, so the read-only ones
  // (DeinterlaceModeName, LastAudioOutput, LastAudioOutputDeviceId, VideoOutputInUse) are
  // kept out of sight.
  auto *sheet = qt_extension<QDesignerPropertySheetExtension *>(core->extensionManager(), player);
  ASSERT_NE(sheet, nullptr);
  for (const Published &p : kPublished) {
    SCOPED_TRACE(p.name);
    const int index = sheet->indexOf(QLatin1String(p.name));
    ASSERT_GE(index, 0) << "not in the property sheet";
    EXPECT_EQ(sheet->isVisible(index), p.writable);
    if (p.enumName) {
      EXPECT_TRUE(QByteArray(sheet->property(index).typeName()).contains("EnumValue"))
          << "shown as " << sheet->property(index).typeName() << ", not as an enum";
    }
  }

  // The property editor itself: the player's own group holds every writable published
  // property, each enum showing the key of its value.
  editor->setObject(player);
  QMap<QString, QString> shown;
  for (QTreeWidget *tree : editor->findChildren<QTreeWidget *>())
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
      const QTreeWidgetItem *group = tree->topLevelItem(i);
      if (group->text(0) == QLatin1String(kClassName))
        for (int j = 0; j < group->childCount(); ++j)
          shown.insert(group->child(j)->text(0), group->child(j)->text(1));
    }
  for (const Published &p : kPublished) {
    SCOPED_TRACE(p.name);
    if (!p.writable)
      continue;
    ASSERT_TRUE(shown.contains(QLatin1String(p.name))) << "not in the property editor";
    if (p.enumName) {
      EXPECT_EQ(shown.value(QLatin1String(p.name)),
                p.keys.value(player->property(p.name).toInt()));
    }
  }
  EXPECT_EQ(shown.value(QStringLiteral("TitleShowPos")), QLatin1String("plvPosBottom"));
  EXPECT_EQ(shown.value(QStringLiteral("SnapShotFmt")), QLatin1String("jpg"));

  // The signal/slot editor lists what the member sheet shows: every signal of the player,
  // and its slots.
  auto *members = qt_extension<QDesignerMemberSheetExtension *>(core->extensionManager(), player);
  ASSERT_NE(members, nullptr);
  const QMetaObject *meta = player->metaObject();
  int signalCount = 0;
  for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
    const QMetaMethod m = meta->method(i);
    if (m.methodType() != QMetaMethod::Signal && m.methodType() != QMetaMethod::Slot)
      continue;
    const QString signature = QString::fromLatin1(m.methodSignature());
    SCOPED_TRACE(signature.toStdString());
    const int index = members->indexOf(signature);
    ASSERT_GE(index, 0) << "not in the signal/slot editor";
    EXPECT_TRUE(members->isVisible(index));
    EXPECT_EQ(members->isSignal(index), m.methodType() == QMetaMethod::Signal);
    signalCount += m.methodType() == QMetaMethod::Signal;
  }
  EXPECT_GE(signalCount, 40);
  for (const char *name : {"mediaPlayerTimeChanged(qint64)", "stateChanged(libvlc_state_t)",
                           "volumeChanged(int)", "fullScreenChanged(bool)"})
    EXPECT_TRUE(members->isSignal(members->indexOf(QLatin1String(name)))) << name;
  for (const char *name : {"SetVolume(int)", "SetFullScreen(bool)", "ToggleFullScreen()"})
    EXPECT_TRUE(members->isSlot(members->indexOf(QLatin1String(name)))) << name;

  // Saved as Designer saves it: the changed values stay, with their enum keys.
  const QString saved = window->contents();
  const QMap<QString, QString> before = FormProperties(original, QStringLiteral("Player"));
  const QMap<QString, QString> after = FormProperties(saved, QStringLiteral("Player"));
  EXPECT_GE(before.size(), 10);
  for (auto it = before.cbegin(); it != before.cend(); ++it)
    EXPECT_EQ(after.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
  EXPECT_EQ(after.value(QStringLiteral("TitleShowPos")), QLatin1String("<enum>Orvane::plvPosBottom"));
  EXPECT_TRUE(saved.contains(QLatin1String("<header>OrvanePlayerUnit.h</header>")));
  // Designer keeps only connections whose signals and slots it finds on the classes.
  for (const char *member : {"<signal>fullScreenChanged(bool)</signal>", "<slot>SetVolume(int)</slot>"})
    EXPECT_TRUE(saved.contains(QLatin1String(member))) << member << " lost:\n" << saved.toStdString();
  const QString out = Env("ORVANE_SAVED_FORM");
  QDir().mkpath(QFileInfo(out).absolutePath());
  QFile outFile(out);
  ASSERT_TRUE(outFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
  outFile.write(saved.toUtf8());
}

} // namespace
