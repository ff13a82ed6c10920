// The status bar along the window's foot: the notice panel, the busy bar and
// cancel button of a refresh-all, and the maker's link.

#include "app/iMain.h"

#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolButton>
#include <QUrl>

#include "base/AppInfo.h"
#include "base/AppLook.h"
#include "base/ClickOpensUrl.h"
#include "base/Named.h"
#include "base/NoticePanel.h"
#include "base/WorkInProgress.h"

void TMain::buildStatusBar() {
    sStatusBar1 = Named(new QStatusBar, "sStatusBar1");
    sStatusBar1->setSizeGripEnabled(false);
    sStatusBar1->setFixedHeight(StatusBarHeight());
    setStatusBar(sStatusBar1);

    sStatusPanel0 = Named(new NoticePanel, "sStatusPanel0");
    sStatusBar1->addWidget(sStatusPanel0);

    RefreshProgress = Named(new QProgressBar, "RefreshProgress");
    RefreshProgress->setAccessibleName(tr("正在刷新"));
    RefreshProgress->setToolTip(tr("正在刷新全部服务器信息…"));
    RefreshProgress->setRange(0, 0);  // no steps to count: a busy indicator
    RefreshProgress->setTextVisible(false);
    // With the cancel button beside it, as wide as the bar alone once was: the
    // maker's link keeps its room.
    RefreshProgress->setFixedSize(76, 12);
    RefreshProgress->setVisible(Work().refreshingAll());
    sStatusBar1->addWidget(RefreshProgress);
    connect(&Work(), &WorkInProgress::refreshAllChanged, RefreshProgress, &QWidget::setVisible);
    CancelRefresh = Named(new QToolButton, "CancelRefresh");
    CancelRefresh->setText(tr("取消"));
    CancelRefresh->setToolTip(tr("取消刷新全部服务器信息（Esc）"));
    CancelRefresh->setAutoRaise(true);
    CancelRefresh->setFixedHeight(StatusBarHeight() - 2);
    // Sized to its word when first shown: measuring it now would load its font
    // before the window's first paint, for a button a start does not show.
    const auto showCancel = [this](bool shown) {
        if (shown) CancelRefresh->setFixedWidth(std::max(40, CancelRefresh->sizeHint().width()));
        CancelRefresh->setVisible(shown);
    };
    showCancel(Work().refreshingAll());
    sStatusBar1->addWidget(CancelRefresh);
    connect(&Work(), &WorkInProgress::refreshAllChanged, CancelRefresh, showCancel);
    connect(CancelRefresh, &QToolButton::clicked, this, [] { Work().cancelRefreshAll(); });

    const QString maker = MakerUrl();
    sWebLabel1 = Named(new QLabel, "sWebLabel1");
    sWebLabel1->setText(QString(10, u' ') + QStringLiteral("Tessmar: ") + maker +
                        QString(10, u' ') + tr("精选极品性价比服务器") + QString(6, u' '));
    sWebLabel1->setToolTip(tr("服务器专家：Tessmar  %1\n低价 + 高质量 + 极速 + 大带宽").arg(maker));
    sWebLabel1->setFont(WebLabelFont(sWebLabel1->text()));
    sWebLabel1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sWebLabel1->setMinimumWidth(452);
    sWebLabel1->setCursor(Qt::PointingHandCursor);
    new ClickOpensUrl(sWebLabel1, QUrl(maker));
    sStatusBar1->addPermanentWidget(sWebLabel1);
}

QString TMain::statusText() const { return sStatusPanel0->text(); }
