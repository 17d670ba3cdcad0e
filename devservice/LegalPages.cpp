/*
 * Answers GET requests for a fixed table of paths with a small HTML page built around the title in
 * the table.
 */
#include "LegalPages.h"

#include "LocalService.h"
#include "RecordedRequest.h"
#include "ScriptedAnswer.h"

namespace {

struct Page
{
    const char* path;
    const char* title;
};

// A new row is enough to serve another page. The titles go into the HTML as they stand, so markup
// characters in them would have to be written as entities.
const Page kPages[] = {
    {"/license", "服务协议 Terms of Service"},
    {"/privacy", "隐私政策 Privacy Policy"},
    {"/auth", "登录认证协议 Login Authentication Agreement"},
    {"/minorsPrivacy", "未成年人隐私 Minors' Privacy"},
    {"/liveProtocol", "直播服务协议 Live Streaming Service Agreement"},
    {"/pc/license", "版权信息 Copyright"},
    {"/sharedInformation", "与第三方共享信息 Information Shared with Third Parties"},
    {"/personalInformation", "个人信息收集清单 Personal Information Collected"},
    {"/feedback", "意见反馈 Feedback"},
    {"/auto-renew-agreement", "自动续费协议 Auto-Renewal Agreement"},
};

QByteArray pageHtml(const Page& page)
{
    const QByteArray title(page.title);
    return QByteArrayLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") + title
           + QByteArrayLiteral("</title></head><body><h1>") + title
           + QByteArrayLiteral("</h1><p>Local service copy of this document.</p></body></html>\n");
}

} // namespace

void LegalPages::install(LocalService& service)
{
    // The handler keeps its own copy of the row; the pointers in it refer to string literals,
    // which last as long as the program.
    for (const Page& page : kPages) {
        service.setHandler(QStringLiteral("GET"), QString::fromLatin1(page.path), [page](const RecordedRequest&) {
            return ScriptedAnswer::status(200, pageHtml(page), "text/html; charset=utf-8").unenciphered();
        });
    }
}
