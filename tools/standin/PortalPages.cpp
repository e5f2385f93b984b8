/*
 * Serves the fake portal under /portal/. handle strips the prefix, reads the logged-on user from
 * the zvn_user cookie and dispatches to the logon form, the logon check, the result page, logout,
 * the generated report or the fixed pages in kPages. A POST to logon sets or clears that cookie
 * and redirects to result, and result encodes the account's flag, name and message as Base64 JSON
 * in a hidden div. The cookie is the only state carried between requests. The account list,
 * result-page line breaks, automatic logon and download spreading all come from PortalOptions.
 */
#include "tools/standin/PortalPages.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

namespace zvn::standin {

namespace {

const QByteArray kHtml = QByteArrayLiteral("text/html; charset=utf-8");
// The cookie holds the percent-encoded user name. checkLogon sets it, logout and a failed logon
// clear it, and handle reads it on every request.
const QByteArray kUserCookie = QByteArrayLiteral("zvn_user");

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// A page of the service in its own look: a band with the service's name and the user, a title
// and the content.
QByteArray servicePage(const QString &title, const QString &content, const QString &user)
{
    // With no user the band shows a fixed logged-out text. The title and user are escaped, but
    // content is inserted as given, so callers pass ready HTML. The multi-argument arg replaces
    // all three markers in one pass, so a "%1" inside the user or content is not substituted
    // again.
    const QString who = user.isEmpty() ? QStringLiteral("未登录") : escaped(user) + QStringLiteral(" 老师");
    return QStringLiteral(
               "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title><style>"
               "body{margin:0;font-family:\"Microsoft YaHei\",\"WenQuanYi Micro Hei\",sans-serif;background:#f3f7fb;"
               "color:#1b2b3a}"
               "header{display:flex;justify-content:space-between;align-items:center;height:48px;padding:0 28px;"
               "background:linear-gradient(90deg,#133b6b,#2782c6);color:#fff}"
               "header .brand{font-size:17px;font-weight:bold}header .user{font-size:14px;opacity:.9}"
               "main{padding:24px 28px}h1{font-size:22px;color:#133b6b;margin:0 0 16px}"
               ".cards{display:flex;flex-wrap:wrap;gap:16px}"
               ".card{background:#fff;border:1px solid #d8e3ee;border-radius:8px;padding:16px 18px;min-width:260px;"
               "box-shadow:0 1px 3px rgba(19,59,107,.08)}"
               ".card h2{font-size:16px;margin:0 0 8px;color:#1d63a8}.card p{margin:4px 0;font-size:14px}"
               "a{color:#1d63a8}table{border-collapse:collapse;background:#fff}"
               "td,th{border:1px solid #d8e3ee;padding:6px 14px;font-size:14px}th{background:#eaf3fb}"
               "</style></head>\n<body><header><div class=\"brand\">E澜语教育分析系统</div>"
               "<div class=\"user\">%2</div></header>\n<main><h1>%1</h1>\n%3\n</main></body></html>\n")
        .arg(escaped(title), who, content)
        .toUtf8();
}

QString cookieValue(const QByteArray &cookie, const QByteArray &name)
{
    // Splits the Cookie header on ';' and returns the first item whose name matches exactly,
    // percent-decoded. For "a=1; zvn_user=t%201" the result is "t 1". A missing cookie gives an
    // empty text, which the pages treat as not logged on.
    for (const QByteArray &part : cookie.split(';')) {
        const QByteArray item = part.trimmed();
        if (item.startsWith(name + '='))
            return QUrl::fromPercentEncoding(item.mid(name.size() + 1));
    }
    return QString();
}

QString formValue(const QByteArray &body, const QString &name)
{
    QByteArray form = body;
    // Form bodies encode spaces as '+', which QUrlQuery leaves as is, so they become %20 first. A
    // literal plus arrives as %2B and survives. For "user=a+b&password=x" the user is "a b".
    form.replace('+', "%20");
    return QUrlQuery(QString::fromLatin1(form)).queryItemValue(name, QUrl::FullyDecoded);
}

// One fixed page: its name after /portal/, its title and its HTML content. handle finds it by
// exact name.
struct Page {
    const char *path;
    const char *title;
    const char *content;
};

// The pages behind the portal's addresses (the logon pages aside).
const Page kPages[] = {
    {"index", "首页",
     "<div class=\"cards\"><div class=\"card\"><h2>本周练习</h2><p>听力训练：第 3 单元（已完成 86%）</p>"
     "<p>口语跟读：第 5 课（待完成）</p></div><div class=\"card\"><h2>学校通知</h2>"
     "<p><a id=\"notice\" href=\"/portal/notice\" target=\"_blank\">期中听说考试安排（在新窗口打开）</a></p>"
     "</div></div>"},
    {"learnresult", "学习成果",
     "<table><tr><th>单元</th><th>听力</th><th>口语</th></tr><tr><td>第 1 单元</td><td>92</td><td>88</td></tr>"
     "<tr><td>第 2 单元</td><td>85</td><td>90</td></tr><tr><td>第 3 单元</td><td>95</td><td>87</td></tr></table>"},
    {"exam", "考试", "<div class=\"cards\"><div class=\"card\"><h2>期中听说考试</h2><p>11 月 12 日 9:00</p></div></div>"},
    {"edu", "教学", "<div class=\"cards\"><div class=\"card\"><h2>今日课程</h2><p>初二(3)班 · 英语听说</p></div></div>"},
    {"exammge", "考试管理", "<p>本学期共 4 场考试，2 场待发布。</p>"},
    {"download", "资料下载",
     "<div class=\"cards\"><div class=\"card\"><h2>成绩报表</h2>"
     "<p><a id=\"report\" href=\"/portal/report.xls\">下载本学期成绩报表（report.xls）</a></p></div></div>"},
    {"homework", "布置作业", "<p>选择单元与题型，布置给班级。</p>"},
    {"checkwork", "批改作业", "<p>待批改：12 份。</p>"},
    {"class", "我的班级", "<p>初二(3)班，45 名学生。</p>"},
    {"friend", "我的好友", "<p>暂无新的好友申请。</p>"},
    {"ecard", "电子名片", "<p>编辑你的电子名片。</p>"},
    {"points", "我的积分", "<p>当前积分：1280。</p>"},
    {"ap", "更换头像", "<p>上传一张新的头像图片。</p>"},
    {"password", "修改密码", "<p>请输入原密码和新密码。</p>"},
    {"notice", "学校通知", "<p>期中听说考试将于 11 月 12 日上午进行，请提前 15 分钟进入考场。</p>"},
};

}  // namespace

PortalPages::PortalPages(PortalOptions options) : FOptions(std::move(options)) {}

std::optional<PortalAccount> PortalPages::parseAccount(const QString &text)
{
    // Splitting on ':' means neither name nor password can contain a colon. "t:pw" keeps the
    // default flag "success" and "t:pw:Success" sets the flag, while "t:pw:x:y" and ":pw" are
    // rejected. An empty third part is accepted and gives an empty flag.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3 || parts.at(0).isEmpty() || parts.at(1).isEmpty())
        return std::nullopt;
    PortalAccount account{parts.at(0), parts.at(1)};
    if (parts.size() == 3)
        account.flag = parts.at(2);
    return account;
}

const PortalAccount *PortalPages::account(const QString &user) const
{
    // Linear search that returns a pointer into FOptions.accounts. When names repeat, the first
    // account wins.
    for (const PortalAccount &candidate : FOptions.accounts) {
        if (candidate.user == user)
            return &candidate;
    }
    return nullptr;
}

QByteArray PortalPages::resultPage(const QByteArray &json, bool lineBreaks)
{
    // The JSON is wrapped in brackets before encoding, so {"flag":"success"} becomes the Base64 of
    // [{"flag":"success"}]. Base64 text needs no HTML escaping inside the div.
    const QByteArray message = ("[" + json + "]").toBase64();
    // lineBreaks only adds newlines between the tags; the div and its content stay on one line
    // either way.
    const QByteArray br = lineBreaks ? QByteArrayLiteral("\n") : QByteArray();
    return "<html>" + br + "<head></head>" + br + "<body>" + br
           + "<div id=\"loginmsg\" name=\"loginmsg\" style=\"display:none\">" + message + "</div>" + br + "</body>"
           + br + "</html>";
}

QByteArray PortalPages::report()
{
    // A table that spreadsheet programs open: text with tab-separated columns.
    QByteArray text = "\xEF\xBB\xBF学号\t姓名\t听力\t口语\r\n";
    // There are 6000 rows, with values derived from the row index, so every call returns the same
    // bytes. Row 1 gives id 20240001, listening 60 + 7 % 40 = 67 and speaking 60 + 11 % 40 = 71,
    // and both scores stay within 60..99.
    for (int i = 1; i <= 6000; ++i) {
        text += QByteArray::number(20240000 + i) + "\t学生" + QByteArray::number(i) + "\t"
                + QByteArray::number(60 + i * 7 % 40) + "\t" + QByteArray::number(60 + i * 11 % 40) + "\r\n";
    }
    return text;
}

StandinReply PortalPages::logonPage() const
{
    QString script;
    if (FOptions.autoLogon) {
        // Turns a value into a quoted JavaScript string literal. The compact JSON {"v":"ab"} loses
        // its first five characters and the closing brace, which leaves "ab" with JSON escapes
        // applied.
        const auto js = [](const QString &value) {
            return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("v"), value}}).toJson(QJsonDocument::Compact))
                .mid(5)
                .chopped(1);
        };
        // The form is filled and submitted 1.5 seconds after the page loads, through the ids user,
        // password and f in the markup below. Renaming those ids stops the automatic logon.
        script = QStringLiteral("<script>setTimeout(function () {"
                                "document.getElementById('user').value = %1;"
                                "document.getElementById('password').value = %2;"
                                "document.getElementById('f').submit(); }, 1500);</script>")
                     .arg(js(FOptions.autoLogon->user), js(FOptions.autoLogon->password));
    }
    const QString html = QStringLiteral(
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>登录</title><style>"
        "html,body{height:100%;margin:0}body{font-family:\"Microsoft YaHei\",\"WenQuanYi Micro Hei\",sans-serif;"
        "background:linear-gradient(160deg,#133b6b 0%,#1d63a8 55%,#4bb6e2 100%);display:flex;align-items:center;"
        "justify-content:center}"
        ".box{width:340px;background:#fff;border-radius:10px;padding:30px 36px 34px;"
        "box-shadow:0 12px 40px rgba(0,0,0,.25)}"
        "h1{margin:0 0 6px;font-size:22px;color:#133b6b;text-align:center}"
        "p.sub{margin:0 0 22px;text-align:center;color:#5a6b7a;font-size:13px}"
        "label{display:block;font-size:13px;color:#4a5b6d;margin:12px 0 4px}"
        "input{width:100%;box-sizing:border-box;height:38px;border:1px solid #c8dAec;border-radius:5px;"
        "padding:0 10px;font-size:15px;font-family:inherit}"
        "button{margin-top:24px;width:100%;height:40px;border:0;border-radius:5px;background:#1d63a8;color:#fff;"
        "font-size:16px;font-family:inherit;cursor:pointer}</style></head>\n<body><div class=\"box\"><h1>E澜语教学分析系统</h1>"
        "<p class=\"sub\">教师登录</p><form id=\"f\" method=\"post\" action=\"/portal/logon\">"
        "<label for=\"user\">用户名</label><input id=\"user\" name=\"user\" autocomplete=\"off\">"
        "<label for=\"password\">密码</label><input id=\"password\" name=\"password\" type=\"password\">"
        "<button id=\"send\" type=\"submit\">登 录</button></form></div>%1</body></html>\n")
                             .arg(script);
    return StandinReply{200, kHtml, html.toUtf8()};
}

StandinReply PortalPages::checkLogon(const QByteArray &body) const
{
    // An unknown user and a wrong password take the same path. Both still redirect to the result
    // page, but with the cookie cleared, so resultFor reports failure.
    const QString user = formValue(body, QStringLiteral("user"));
    const QString password = formValue(body, QStringLiteral("password"));
    const PortalAccount *found = account(user);
    // The reply is always a 302 to /portal/result with an empty body; the outcome travels only in
    // the cookie.
    StandinReply reply{302, kHtml, QByteArray()};
    reply.headers.append({QByteArrayLiteral("Location"), QByteArrayLiteral("/portal/result")});
    if (found && found->password == password) {
        reply.headers.append({QByteArrayLiteral("Set-Cookie"),
                              kUserCookie + '=' + QUrl::toPercentEncoding(user) + "; Path=/portal; HttpOnly"});
    } else {
        reply.headers.append({QByteArrayLiteral("Set-Cookie"), kUserCookie + "=; Max-Age=0; Path=/portal"});
    }
    return reply;
}

StandinReply PortalPages::resultFor(const QString &user) const
{
    // The account is looked up again from the cookie's name. An empty or unknown name gives flag
    // "fail", an empty user and the error message. A known name gives its configured flag, which
    // need not be "success".
    const PortalAccount *found = user.isEmpty() ? nullptr : account(user);
    QJsonObject message;
    message.insert(QStringLiteral("flag"), found ? found->flag : QStringLiteral("fail"));
    message.insert(QStringLiteral("user"), found ? user : QString());
    message.insert(QStringLiteral("msg"), found ? QStringLiteral("登录成功") : QStringLiteral("用户名或密码错误"));
    return StandinReply{200, kHtml,
                        resultPage(QJsonDocument(message).toJson(QJsonDocument::Compact), FOptions.resultLineBreaks)};
}

std::optional<StandinReply> PortalPages::handle(const QByteArray &method, const QString &path, const QByteArray &body,
                                                const QByteArray &cookie) const
{
    if (!path.startsWith(QLatin1String("/portal/")))
        return std::nullopt;
    // mid(8) drops the eight characters of "/portal/", so /portal/index gives "index". /portal/
    // alone gives an empty name, which ends at the 404 page.
    const QString page = path.mid(8);
    const QString user = cookieValue(cookie, kUserCookie);
    // logon is tested before the method check so that it answers both the form and the check. Any
    // method other than POST gets the form.
    if (page == QLatin1String("logon"))
        return method == "POST" ? checkLogon(body) : logonPage();
    // Every other page is read-only, and HEAD is answered here with the same reply as GET.
    if (method != "GET" && method != "HEAD")
        return StandinReply{405, "text/plain; charset=utf-8", "Method not allowed\n"};
    if (page == QLatin1String("result"))
        return resultFor(user);
    if (page == QLatin1String("logout")) {
        StandinReply reply{200, kHtml, servicePage(QStringLiteral("退出登录"), QStringLiteral("<p>您已退出登录。</p>"), QString())};
        reply.headers.append({QByteArrayLiteral("Set-Cookie"), kUserCookie + "=; Max-Age=0; Path=/portal"});
        return reply;
    }
    if (page == QLatin1String("report.xls")) {
        StandinReply reply{200, QByteArrayLiteral("application/vnd.ms-excel"), report()};
        reply.headers.append({QByteArrayLiteral("Content-Disposition"), QByteArrayLiteral("attachment; filename=\"report.xls\"")});
        // Only a positive downloadMs asks for the body in 20 pieces over that many milliseconds.
        // With 0 or a negative value, pieces and spreadMs are left untouched.
        if (FOptions.downloadMs > 0) {
            reply.pieces = 20;
            reply.spreadMs = FOptions.downloadMs;
        }
        return reply;
    }
    // Exact, case-sensitive match on the name after /portal/. An unknown name falls through to the
    // 404 page, which still shows the user.
    for (const Page &p : kPages) {
        if (page == QLatin1String(p.path))
            return StandinReply{200, kHtml, servicePage(QString::fromUtf8(p.title), QString::fromUtf8(p.content), user)};
    }
    return StandinReply{404, kHtml, servicePage(QStringLiteral("页面不存在"), QStringLiteral("<p>没有这个页面。</p>"), user)};
}

}  // namespace zvn::standin
