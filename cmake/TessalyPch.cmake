# Precompiled headers: the standard and Qt headers that nearly every source includes, compiled once per
# layer and reused by every target of that layer (the libraries, the program, the tests and the
# benchmarks), moc and uic output included. Parsing these headers was most of what a cold build cost.
# Only headers from outside the repository go in, with the one exception of the tests' wait bounds: a
# change of one of our own headers then recompiles what it recompiled before, and the compiler cache that
# several work trees share keeps hitting.
# -DTESSALY_PCH=OFF builds without them, e.g. to find a source that misses an include.
option(TESSALY_PCH "Precompile the most used standard and Qt headers" ON)

# The standard library and Qt Core: what the local service uses.
set(TESSALY_PCH_SERVICE_HEADERS
  <algorithm> <atomic> <functional> <map> <memory> <mutex> <string> <vector>
  <QByteArray> <QCoreApplication> <QDate> <QDateTime> <QDebug> <QDir> <QElapsedTimer> <QEvent> <QFile>
  <QFileInfo> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QJsonValue> <QList> <QLocale> <QMap>
  <QMetaType> <QMutex> <QObject> <QPointer> <QProcess> <QRegularExpression> <QSet> <QString> <QStringList>
  <QThread> <QTimer> <QUrl> <QVariant> <QVariantMap> <QVector>)
# Core, Gui and Widgets: what the lowest layer links.
set(TESSALY_PCH_CORE_HEADERS ${TESSALY_PCH_SERVICE_HEADERS}
  <QClipboard> <QCloseEvent> <QColor> <QCursor> <QGuiApplication> <QIcon> <QImage> <QKeyEvent>
  <QMouseEvent> <QPainter> <QPainterPath> <QPixmap> <QScreen> <QWindow>
  <QApplication> <QComboBox> <QDialog> <QHBoxLayout> <QLabel> <QLineEdit> <QListWidget> <QPushButton>
  <QScrollBar> <QStackedWidget> <QTextEdit> <QVBoxLayout> <QWidget>)
# The upper layer adds the network.
set(TESSALY_PCH_APP_HEADERS ${TESSALY_PCH_CORE_HEADERS}
  <QNetworkAccessManager> <QNetworkProxy> <QNetworkReply> <QNetworkRequest>)
# Tests add QtTest and the wait bounds that every test source is compiled with (tests/support/TestWaits.h,
# which includes <QtTest>).
set(TESSALY_PCH_TEST_HEADERS ${TESSALY_PCH_APP_HEADERS}
  <QSignalSpy> <QTemporaryDir> ${CMAKE_SOURCE_DIR}/tests/support/TestWaits.h)

# tessaly_precompile(<target> <headers...>): <target> compiles the headers once for itself and for the
# targets that reuse them.
function(tessaly_precompile target)
  if(TESSALY_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# tessaly_reuse_pch(<target> <donor>): <target> uses the headers that <donor> compiled. Both must be
# compiled with the same options, <target> must define every macro that <donor> defines, alike (so a
# shared library, which defines <name>_EXPORTS, is no donor), and the macros those headers test (Qt's
# QT_*_LIB among them) alike: the tests and tests/support. GCC says so (-Winvalid-pch) otherwise.
function(tessaly_reuse_pch target donor)
  if(TESSALY_PCH)
    target_precompile_headers(${target} REUSE_FROM ${donor})
  endif()
endfunction()
