/*
 * Pairs a dialog for the phone-viewing settings with a process-wide PhoneService that owns the
 * running PhoneServer. The dialog loads the enabled flag and port from the saved settings. apply
 * writes them back and asks the service to apply them; the service stops any old server and starts
 * a new one only when enabled. showState then reads the service to fill the status, addresses, QR
 * code and fingerprint. registerPhoneWindows lets WindowOpener open the dialog by the name
 * "shouji_set_frm".
 */
#include "phone/shouji_set_frm.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/services/dm.h"
#include "core/util/inifile.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "phone/phone.h"
#include "phone/phoneserver.h"
#include "phone/qrcode.h"

namespace jxc::phone {

Tshouji_set_frm::Tshouji_set_frm(QWidget* parent) : QDialog(parent) {
    setObjectName("shouji_set_frm");
    setWindowTitle(QStringLiteral("手机查看"));
    setMinimumWidth(460);
    auto* layout = new QVBoxLayout(this);
    enabled = new QCheckBox(QStringLiteral("允许手机查看（只读）"), this);
    enabled->setObjectName("enabled");
    layout->addWidget(enabled);

    auto* form = new QFormLayout;
    port = new QSpinBox(this);
    port->setObjectName("port");
    // The range excludes the privileged ports below 1024.
    port->setRange(1024, 65535);
    form->addRow(QStringLiteral("端口："), port);
    state = new QLabel(this);
    state->setObjectName("state");
    state->setWordWrap(true);
    form->addRow(QStringLiteral("状态："), state);
    address = new QLabel(this);
    address->setObjectName("address");
    // The address and fingerprint are selectable so they can be copied or compared with the
    // browser's certificate warning.
    address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    address->setWordWrap(true);
    form->addRow(QStringLiteral("地址："), address);
    fingerprint = new QLabel(this);
    fingerprint->setObjectName("fingerprint");
    fingerprint->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fingerprint->setWordWrap(true);
    fingerprint->setStyleSheet(QStringLiteral("font-size: 9pt;"));
    form->addRow(QStringLiteral("证书指纹："), fingerprint);
    layout->addLayout(form);

    qr = new QLabel(this);
    qr->setObjectName("qr");
    qr->setAlignment(Qt::AlignCenter);
    qr->setMinimumHeight(200);
    layout->addWidget(qr);

    auto* hint = new QLabel(
        QStringLiteral("手机连上本店的无线网络后，用浏览器扫描二维码或打开上面的地址，"
                       "用本程序的用户名和密码登录。第一次打开时浏览器会提示证书不受信任，"
                       "请核对证书指纹后继续访问。页面只能查看，不能修改任何数据；"
                       "每个用户只能看到他在本程序里有权限查看的内容。"),
        this);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* applyButton =
        buttons->addButton(QStringLiteral("应用"), QDialogButtonBox::AcceptRole);
    applyButton->setObjectName("btnApply");
    QPushButton* closeButton =
        buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
    closeButton->setObjectName("btnClose");
    layout->addWidget(buttons);
    // Apply leaves the dialog open; the lambda discards apply()'s result.
    connect(applyButton, &QPushButton::clicked, this, [this] { apply(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    // The controls start from the saved settings, while showState reports what the server actually
    // runs.
    const PhoneSettings settings = readPhoneSettings(dm().settings());
    enabled->setChecked(settings.enabled);
    port->setValue(settings.port);
    showState();
}

bool Tshouji_set_frm::apply() {
    // The whole stored settings are read first, so fields this dialog does not edit are written
    // back unchanged.
    PhoneSettings settings = readPhoneSettings(dm().settings());
    settings.enabled = enabled->isChecked();
    settings.port = port->value();
    try {
        writePhoneSettings(dm().settings(), settings);
    } catch (const std::exception& e) {
        showWarning(QStringLiteral("保存失败：") + QString::fromStdString(e.what()));
        return false;
    }
    // The service stops the old server first, so after an error the page is off; showState runs
    // before the warning so the labels already say so.
    const QString error = PhoneService::instance().apply(dm());
    showState();
    if (!error.isEmpty()) {
        showWarning(QStringLiteral("手机查看没有启动：") + error);
        return false;
    }
    return true;
}

void Tshouji_set_frm::showState() {
    PhoneService& service = PhoneService::instance();
    PhoneServer* server = service.server();
    // When stopped, a recorded start error is shown in parentheses; an empty one leaves a plain
    // "未运行".
    if (!service.isRunning() || !server) {
        const QString why = service.lastError();
        state->setText(why.isEmpty() ? QStringLiteral("未运行")
                                     : QStringLiteral("未运行（%1）").arg(why));
        address->setText(QStringLiteral("—"));
        fingerprint->setText(QStringLiteral("—"));
        qr->clear();
        return;
    }
    state->setText(QStringLiteral("正在运行"));
    const PhoneSettings settings = readPhoneSettings(dm().settings());
    QStringList addresses;
    // One address per reachable local address, each with the port the server actually listens on.
    for (const QString& a : reachableAddresses(settings))
        addresses << pageAddress(a, server->port());
    if (addresses.isEmpty()) {
        address->setText(QStringLiteral("本机没有连上网络"));
        qr->clear();
    } else {
        address->setText(addresses.join('\n'));
        // Only the first address is encoded; with 200 px asked, a 37-pixel symbol is scaled by
        // 200/37 = 5 to 185 px.
        qr->setPixmap(QPixmap::fromImage(qrCode(addresses.first(), 200)));
    }
    fingerprint->setText(server->fingerprint());
}

void registerPhoneWindows() {
    WindowOpener::instance().registerWindow(
        "shouji_set_frm", [](QWidget* parent) -> QDialog* { return new Tshouji_set_frm(parent); });
}

// ---------------------------------------------------------------------------------------------

PhoneService& PhoneService::instance() {
    // A function-local static: built on first call, initialized once even across threads, kept
    // until exit.
    static PhoneService service;
    return service;
}

bool PhoneService::isRunning() const {
    return server_ && server_->isRunning();
}

QString PhoneService::apply(Tdm& dm) {
    // Stopping first frees the old port before a restart; clearing lastError_ lets a disabled page
    // show a plain "未运行".
    stop();
    lastError_.clear();
    const PhoneSettings settings = readPhoneSettings(dm.settings());
    if (!settings.enabled) return {};
    PhoneServer::Options options;
    options.programFolder = dm.programFolder();
    options.database = dm.db().fileName();
    options.settings = settings;
    // The new server stays local until it starts; if start fails it is destroyed on return and
    // server_ stays empty.
    auto server = std::make_unique<PhoneServer>(options);
    QString error;
    if (!server->start(&error)) {
        lastError_ = error;
        return error;
    }
    server_ = std::move(server);
    return {};
}

void PhoneService::stop() {
    // Stopped before it is destroyed; with no server both steps do nothing.
    if (server_) server_->stop();
    server_.reset();
}

}  // namespace jxc::phone
