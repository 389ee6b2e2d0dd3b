// The set-up file "XML/SetUp_View.xml": studios, part groups, examples, model
// descriptions and the language texts, with the lookups over them.

#include "foundation/CConfig.h"

#include "foundation/FoundationLog.h"
#include "foundation/XmlNesting.h"

#include <QFile>
#include <QMessageBox>
#include <QPushButton>

#include <string_view>

namespace {

const char* const kSetUpFile = "XML/SetUp_View.xml";

// The set-up file is installation data of a few hundred kilobytes.
constexpr qint64 kMaxSetUpFileSize = 32 << 20;
// TinyXML parses recursively; a damaged file must not exhaust the stack.
constexpr int kMaxSetUpNesting = 200;

// False when the element lacks the attribute, so a missing attribute never matches a wanted value,
// not even an empty one.
bool AttributeEquals(const TiXmlElement* element, const char* name, const std::string& value) {
    const std::string* attr = element->Attribute(std::string(name));
    return attr && *attr == value;
}

// A null element or a missing attribute both give a null QString, which lets a caller tell
// "absent" from an attribute that is present but empty.
QString Utf8Attribute(const TiXmlElement* element, const char* name) {
    if (!element)
        return QString();
    const char* value = element->Attribute(name);
    return value ? QString::fromUtf8(value) : QString();
}

} // namespace

// Every cached element points into m_docSetUp, so this must run before the document is cleared or
// parsed again, or the pointers would dangle. The paths and the language list come from the same
// document and go with them; m_strNetHost is not reset here.
void CConfig::ClearSetUpCache() {
    m_pSetUpNode = nullptr;
    m_pProgramNode = nullptr;
    m_pViewNode = nullptr;
    m_pLanguageNode = nullptr;
    m_pLangStudioNode = nullptr;
    m_pLangClassNode = nullptr;
    m_pLangObjNode = nullptr;
    m_pLangExampleNode = nullptr;
    m_pExampleNode = nullptr;
    m_pGroupNode = nullptr;
    for (const TiXmlElement*& group : m_pViewGroup)
        group = nullptr;
    m_vecLanguage.clear();
    m_strFastCar.clear();
    m_strExampleDir.clear();
    m_strExampleDirNative.clear();
    m_strDllDir.clear();
    m_strRcu.clear();
}

// Any early return leaves the cache empty and the run mode at RunModeEducation, so every lookup
// below then yields null, nullopt or its default.
void CConfig::LoadSetUpView() {
    ClearSetUpCache();
    m_docSetUp.Clear();
    m_nRunMode = RunModeEducation;

    const QString path = InProgramDir(QString::fromLatin1(kSetUpFile));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcFoundation, "Set-up: cannot open %s; texts stay empty", qPrintable(path));
        return;
    }
    // The size is checked before readAll so that an oversized file is never read into memory.
    if (file.size() > kMaxSetUpFileSize) {
        qCWarning(lcFoundation, "Set-up: %s is too large; texts stay empty", qPrintable(path));
        return;
    }
    QByteArray text = file.readAll();
    text.replace("\r\n", "\n");
    // The depth is checked on the same normalised bytes that are parsed, before TinyXML recurses
    // into them.
    if (!XmlNestingWithin(std::string_view(text.constData(), std::size_t(text.size())), kMaxSetUpNesting)) {
        qCWarning(lcFoundation, "Set-up: %s is nested too deeply; texts stay empty", qPrintable(path));
        return;
    }
    ParseXmlText(
        m_docSetUp, std::string_view(text.constData(), std::size_t(text.size())), TIXML_ENCODING_UNKNOWN);
    if (m_docSetUp.Error()) {
        qCWarning(lcFoundation, "Set-up: %s is malformed (line %d: %s); texts stay empty", qPrintable(path),
            m_docSetUp.ErrorRow(), m_docSetUp.ErrorDesc());
        // A failed parse may leave a partial tree behind; clearing it keeps the document empty, as
        // it is after the other failures.
        m_docSetUp.Clear();
        return;
    }

    const TiXmlElement* data = m_docSetUp.FirstChildElement("data");
    if (!data)
        return;
    m_pSetUpNode = data->FirstChildElement("set_up");
    m_pProgramNode = data->FirstChildElement("program");
    if (m_pProgramNode) {
        if (const char* net = m_pProgramNode->Attribute("net"))
            m_strNetHost = QString::fromUtf8(net);
        // Only modes 2 to 6 are taken: mode="7" or a value that is not a number keeps
        // RunModeEducation (3). The "net" attribute replaces the host only when present.
        int mode = 0;
        if (m_pProgramNode->QueryIntAttribute("mode", &mode) == TIXML_SUCCESS && mode >= RunModeNet
            && mode <= RunModeClassroom)
            m_nRunMode = mode;
    }
    m_pViewNode = data->FirstChildElement("view");
    if (m_pViewNode) {
        // Slots 3 to 5 are shared by all studios; slots 0 to 2 are filled per studio by SetStudio.
        m_pViewGroup[3] = m_pViewNode->FirstChildElement("dynamic");
        m_pViewGroup[4] = m_pViewNode->FirstChildElement("trigger");
        m_pViewGroup[5] = m_pViewNode->FirstChildElement("static");
        m_pGroupNode = m_pViewNode->FirstChildElement("group");
    }
    m_pLanguageNode = data->FirstChildElement("language");
    if (m_pLanguageNode) {
        // Nameless and empty-named languages are skipped, so an index into m_vecLanguage need not
        // match the element's position; SetLanguage therefore finds the element again by name.
        for (const TiXmlElement* lang = m_pLanguageNode->FirstChildElement("language"); lang;
             lang = lang->NextSiblingElement("language")) {
            const char* name = lang->Attribute("name");
            if (name && *name)
                m_vecLanguage.emplace_back(name);
        }
    }
}

// Studio 2 is looked up as <studio2> under <program>; a negative number gives a name such as
// "studio-1", which a file is unlikely to hold.
const TiXmlElement* CConfig::FindStudioElement(int studio) const {
    if (!m_pProgramNode)
        return nullptr;
    return m_pProgramNode->FirstChildElement(("studio" + std::to_string(studio)).c_str());
}

// A studio missing from <program> falls back to studio 0; if that is missing too, m_nStudio is 0
// and the paths keep their earlier values. Each path is replaced only when its attribute is
// present.
void CConfig::SetStudio(int studio, bool save) {
    m_nStudio = studio;
    const TiXmlElement* program = FindStudioElement(studio);
    if (!program) {
        m_nStudio = 0;
        program = FindStudioElement(0);
    }
    if (program) {
        // With file="A" and example="ex", m_strExampleDir becomes "/XML/A/ex/"; fast_car gets no
        // leading slash, while dll and example get both a leading and a trailing slash.
        QString base = QStringLiteral("XML/");
        if (const char* folder = program->Attribute("file"))
            base += QString::fromUtf8(folder) + QLatin1Char('/');
        if (const char* fastCar = program->Attribute("fast_car"))
            m_strFastCar = base + QString::fromUtf8(fastCar);
        if (const char* dll = program->Attribute("dll"))
            m_strDllDir = QLatin1Char('/') + base + QString::fromUtf8(dll) + QLatin1Char('/');
        if (const char* rcu = program->Attribute("rcu"))
            m_strRcu = rcu;
        int isE = 0;
        // m_bIsE changes only when "is_e" parses as an integer: 1 sets it, any other number clears
        // it.
        if (program->QueryIntAttribute("is_e", &isE) == TIXML_SUCCESS)
            m_bIsE = isE == 1;
        if (const char* example = program->Attribute("example")) {
            m_strExampleDir = QLatin1Char('/') + base + QString::fromUtf8(example) + QLatin1Char('/');
            m_strExampleDirNative = m_strExampleDir;
            ConvertSlashes(m_strExampleDirNative, false);
        }
    }

    // The per-studio slots are cleared first, so a studio without its own view element leaves them
    // null rather than keeping the previous studio's.
    m_pExampleNode = nullptr;
    m_pViewGroup[0] = m_pViewGroup[1] = m_pViewGroup[2] = nullptr;
    if (m_pViewNode) {
        const std::string name = "studio" + std::to_string(m_nStudio);
        if (const TiXmlElement* view = m_pViewNode->FirstChildElement(name.c_str())) {
            m_pExampleNode = view->FirstChildElement("example");
            m_pViewGroup[0] = view->FirstChildElement("brick");
            m_pViewGroup[1] = view->FirstChildElement("wheel");
            m_pViewGroup[2] = view->FirstChildElement("sensor");
        }
    }
    // The language is kept as it is; the settings are written, when save is set, through
    // SetLanguage.
    SetLanguage(m_nLanguage, save);
}

void CConfig::SetLanguage(int index, bool save) {
    m_nLanguage = index;
    m_pLangStudioNode = m_pLangClassNode = m_pLangObjNode = m_pLangExampleNode = nullptr;
    // An index out of range, or a file without a language section, leaves all four language nodes
    // null, so every text lookup then fails, while m_nLanguage still keeps the index. With
    // duplicate names, the first element wins.
    if (m_pLanguageNode && index >= 0 && static_cast<size_t>(index) < m_vecLanguage.size()) {
        const std::string& wanted = m_vecLanguage[static_cast<size_t>(index)];
        for (const TiXmlElement* lang = m_pLanguageNode->FirstChildElement("language"); lang;
             lang = lang->NextSiblingElement("language")) {
            if (!AttributeEquals(lang, "name", wanted))
                continue;
            m_pLangStudioNode = lang->FirstChildElement("studio");
            m_pLangClassNode = lang->FirstChildElement("class");
            if (const TiXmlElement* view = lang->FirstChildElement("view")) {
                m_pLangObjNode = view->FirstChildElement("obj");
                m_pLangExampleNode = view->FirstChildElement("example");
            }
            break;
        }
    }
    // A save that fails is shown to the user, not only logged.
    if (save)
        SaveSettingsTold();
}

// The text group is read from <class><className><functionName> under the current language, e.g.
// <class><CConfig><f_TipsDlg>. Empty names return null, since no element can have an empty name.
const TiXmlElement* CConfig::FindTextNode(
    const std::string& className, const std::string& functionName) const {
    if (className.empty() || functionName.empty() || !m_pLangClassNode)
        return nullptr;
    const TiXmlElement* cls = m_pLangClassNode->FirstChildElement(className.c_str());
    return cls ? cls->FirstChildElement(functionName.c_str()) : nullptr;
}

// nullopt for a missing group, an empty key or a missing attribute. An attribute that is present
// but empty yields an empty string, not nullopt.
std::optional<QString> CConfig::FindText(
    const std::string& className, const std::string& functionName, const std::string& key) const {
    const TiXmlElement* node = FindTextNode(className, functionName);
    if (!node || key.empty())
        return std::nullopt;
    const char* value = node->Attribute(key.c_str());
    if (!value)
        return std::nullopt;
    return QString::fromUtf8(value);
}

bool CConfig::HasTexts(const std::string& className, const std::string& functionName) const {
    return FindTextNode(className, functionName) != nullptr;
}

void CConfig::ShowTips(
    const std::string& className, const std::string& functionName, const std::string& key) const {
    f_TipsDlg(GetText(className, functionName, key));
}

namespace {

// exec() is modal and blocks until the box is closed. The title key follows the icon, and the box
// has a single accept button labelled from "sOK".
void ShowTipBox(const CConfig& config, QMessageBox::Icon icon, const QString& text) {
    // A failure's title says it is a warning, as its icon does.
    QMessageBox box(icon,
        config.GetText("CConfig", "f_TipsDlg", icon == QMessageBox::Warning ? "sWarning" : "sTitle"), text);
    box.addButton(config.GetText("CConfig", "f_TipsDlg", "sOK"), QMessageBox::AcceptRole);
    box.exec();
}

} // namespace

void CConfig::f_TipsDlg(const QString& text) const {
    ShowTipBox(*this, QMessageBox::Information, text);
}

void CConfig::ShowFailure(const QString& text) const {
    ShowTipBox(*this, QMessageBox::Warning, text);
}

// Kinds 1 to 3 show a failure box and return a null string; 0 and any other value return a text
// without showing anything. For example, kind 2 shows the "sSql" text.
QString CConfig::f_ConnectTips(int kind) const {
    switch (kind) {
    case 0:
        return GetText("CConfig", "f_ConnectTips", "sOK");
    case 1:
        ShowFailure(GetText("CConfig", "f_ConnectTips", "sServer"));
        return QString();
    case 2:
        ShowFailure(GetText("CConfig", "f_ConnectTips", "sSql"));
        return QString();
    case 3:
        ShowFailure(GetText("CConfig", "f_ConnectTips", "sConnect"));
        return QString();
    default:
        return GetText("CConfig", "f_ConnectTips", "sNo");
    }
}

// This is a linear scan of the <obj> children of <set_up>, and the first element whose address
// matches is returned.
const TiXmlElement* CConfig::FindSetUpObj(const std::string& address) const {
    if (address.empty() || !m_pSetUpNode)
        return nullptr;
    for (const TiXmlElement* obj = m_pSetUpNode->FirstChildElement("obj"); obj;
         obj = obj->NextSiblingElement("obj")) {
        if (AttributeEquals(obj, "address", address))
            return obj;
    }
    return nullptr;
}

// The same scan runs over the current language's <obj> entries, returning the matching entry's
// "language" attribute, or a null string when none matches.
QString CConfig::GetObjName(const std::string& address) const {
    if (address.empty() || !m_pLangObjNode)
        return QString();
    for (const TiXmlElement* obj = m_pLangObjNode->FirstChildElement("obj"); obj;
         obj = obj->NextSiblingElement("obj")) {
        if (AttributeEquals(obj, "address", address))
            return Utf8Attribute(obj, "language");
    }
    return QString();
}

// n is appended to the element name, so "3" finds <example3> under the current studio's example
// node; it is null until SetStudio has found that node.
const TiXmlElement* CConfig::FindExample(const QString& n) const {
    if (!m_pExampleNode || n.isEmpty())
        return nullptr;
    return m_pExampleNode->FirstChildElement(("example" + n.toStdString()).c_str());
}

QString CConfig::GetExampleName(const QString& n) const {
    if (!m_pLangExampleNode || n.isEmpty())
        return QString();
    const TiXmlElement* entry = m_pLangExampleNode->FirstChildElement(("example" + n.toStdString()).c_str());
    const QString name = Utf8Attribute(entry, "language");
    // Unlike the other lookups, a missing entry or attribute gives an empty but non-null string,
    // so isNull() cannot detect it.
    return name.isNull() ? QStringLiteral("") : name;
}

// The default of -1 means the current studio. A studio that is not under <program> gets a null
// name, even if the language lists it.
QString CConfig::GetStudioName(int studio) const {
    if (studio < 0)
        studio = m_nStudio;
    if (!FindStudioElement(studio) || !m_pLangStudioNode)
        return QString();
    const std::string name = "studio" + std::to_string(studio);
    return Utf8Attribute(m_pLangStudioNode->FirstChildElement(name.c_str()), "name");
}

// True unless the address is listed among the current studio's bricks without color="1". With no
// brick group, or an unlisted address, the result is true; a listed object with color="0", or with
// no color attribute, gives false.
bool CConfig::IsColorObj(const std::string& address) const {
    const TiXmlElement* bricks = m_pViewGroup[0];
    if (!bricks)
        return true;
    for (const TiXmlElement* obj = bricks->FirstChildElement("obj"); obj;
         obj = obj->NextSiblingElement("obj")) {
        if (AttributeEquals(obj, "address", address)) {
            int color = 0;
            return obj->QueryIntAttribute("color", &color) == TIXML_SUCCESS && color == 1;
        }
    }
    return true;
}
