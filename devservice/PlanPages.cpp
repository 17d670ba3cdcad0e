/*
 * Builds two complete HTML pages as UTF-8 bytes. Each public method writes its body with the order
 * number filled in, and page wraps it in the shared style and script. The bodies' onclick
 * attributes call the script's functions, which find elements by id, so ids and function names
 * must agree between the two.
 */
#include "PlanPages.h"

namespace {

// The bridge exists only for pages the client accepts; elsewhere the buttons still work as a page.
const char kScript[] = R"js(
function bridge(name, arg) {
    try {
        if (arg === undefined) window.VRIXJSBridge.invoke(name); else window.VRIXJSBridge.invoke(name, arg);
    } catch (e) {}
}
function buy(plan) {
    document.getElementById('chosen').textContent = plan;
    document.getElementById('card').style.display = 'block';
    bridge('blackOn');
}
function paid() {
    document.getElementById('card').style.display = 'none';
    bridge('blackOff');
}
function copyOrder(number) { bridge('writeText', {orderNo: number, source: 'pc'}); }
)js";

// The card starts hidden; buy and paid set its inline display, which outranks this rule.
const char kStyle[] = R"css(
body { font: 14px sans-serif; color: #1D2341; margin: 16px; }
.plan, .order { border: 1px solid #C6CBD9; border-radius: 8px; padding: 12px; margin: 8px 0; }
button { background: #0894F7; color: white; border: none; border-radius: 4px; padding: 6px 14px; margin-left: 12px; }
#card { display: none; position: fixed; left: 20%; top: 20%; width: 60%; background: white; border: 1px solid #C6CBD9;
        border-radius: 10px; padding: 20px; box-shadow: 0 4px 16px rgba(0,0,0,0.3); }
)css";

QByteArray page(const char* title, const QString& body)
{
    // All places are filled in one pass, so a "%1" inside the style, script or body text would
    // stay as it is. Style and script go through QLatin1String and must stay ASCII; the title is
    // read as UTF-8 and may be Chinese.
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title><style>%2</style>"
                          "<script>%3</script></head><body><h1 id=\"title\">%1</h1>%4</body></html>")
        .arg(QString::fromUtf8(title), QLatin1String(kStyle), QLatin1String(kScript), body)
        .toUtf8();
}

} // namespace

QByteArray PlanPages::mall()
{
    // Goes into the page twice, as visible text and as a quoted script argument, so it must hold
    // no quote character.
    const QString number = orderNumber();
    return page("套餐选择", QStringLiteral(R"html(
<div id="content">本地服务的套餐列表</div>
<div class="plan">个人付费版（包月） ¥30.00/月<button id="buy" onclick="buy('个人付费版（包月）')">立即购买</button></div>
<div class="plan">个人付费版（包年） ¥300.00/年<button id="buyYear" onclick="buy('个人付费版（包年）')">立即购买</button></div>
<div id="card">
  <p>确认订单：<span id="chosen"></span></p>
  <p>订单号：<span id="orderNo">%1</span><button id="copy" onclick="copyOrder('%1')">复制订单号</button></p>
  <p><button id="paid" onclick="paid()">支付完成</button></p>
</div>
)html")
                                 .arg(number));
}

QByteArray PlanPages::order()
{
    // Only the first order takes the number from orderNumber; the second is fixed text.
    return page("订单管理", QStringLiteral(R"html(
<div id="content">本地服务的订单列表</div>
<div class="order">订单号：%1 个人付费版（包月） ¥30.00 已支付<button id="copy" onclick="copyOrder('%1')">复制订单号</button></div>
<div class="order">订单号：TS202611170001 个人付费版（包月） ¥30.00 已支付<button id="copy2" onclick="copyOrder('TS202611170001')">复制订单号</button></div>
)html")
                                .arg(orderNumber()));
}
