// Text through pango: the manager's font table becomes a PangoFontDescription, and a face
// the machine lacks gives way to a CJK-capable one, since every skin's words are Chinese.
#include <pango/pangocairo.h>

#include <set>
#include <string>

#include "TextUtf8.h"
#include "UIRender.h"
#include "kit/UIManager.h"
#include "win32/GObjectHolder.h"

namespace DuiLib {

namespace {

constexpr const char* kFallbackFace = "Noto Sans CJK SC";

std::string Lower(std::string s) {
  for (char& ch : s) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return s;
}

// The families the font map knows, asked once: the list does not change while we run.
const std::set<std::string>& KnownFamilies() {
  static const std::set<std::string> s_families = [] {
    std::set<std::string> families;
    PangoFontFamily** ppFamilies = nullptr;
    int nFamilies = 0;
    pango_font_map_list_families(pango_cairo_font_map_get_default(), &ppFamilies, &nFamilies);
    for (int i = 0; i < nFamilies; ++i) {
      families.insert(Lower(pango_font_family_get_name(ppFamilies[i])));
    }
    g_free(ppFamilies);
    return families;
  }();
  return s_families;
}

std::string FamilyFor(const TFontInfo& font) {
  const std::string sName = WideToUtf8(font.sFontName);
  if (sName.empty() || KnownFamilies().count(Lower(sName)) == 0) return kFallbackFace;
  // The fallback still follows for glyphs the chosen face lacks.
  return sName + "," + kFallbackFace;
}

}  // namespace

void CRenderContext::DrawText(const RECT& rc, LPCTSTR pstrText, int iFont, DWORD dwColor, UINT uStyle) {
  if (pstrText == nullptr || *pstrText == L'\0' || IsRectEmptyUI(rc) || m_pManager == nullptr) return;
  const TFontInfo& font = iFont < 0 ? m_pManager->GetDefaultFontInfo() : m_pManager->GetFontInfo(iFont);
  const std::string sText = WideToUtf8(pstrText);

  auto layout = CGObjectRef<PangoLayout>::Adopt(pango_cairo_create_layout(m_pCairo));
  PangoLayout* pLayout = layout.Get();
  PangoFontDescription* pDesc = pango_font_description_new();
  pango_font_description_set_family(pDesc, FamilyFor(font).c_str());
  pango_font_description_set_absolute_size(pDesc, static_cast<double>(font.iSize) * PANGO_SCALE);
  pango_font_description_set_weight(pDesc, font.bBold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(pDesc, font.bItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_layout_set_font_description(pLayout, pDesc);
  pango_font_description_free(pDesc);
  if (font.bUnderline) {
    PangoAttrList* pAttrs = pango_attr_list_new();
    pango_attr_list_insert(pAttrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(pLayout, pAttrs);
    pango_attr_list_unref(pAttrs);
  }
  pango_layout_set_text(pLayout, sText.c_str(), static_cast<int>(sText.size()));

  const int nWidth = rc.right - rc.left;
  const int nHeight = rc.bottom - rc.top;
  if ((uStyle & DT_WORDBREAK) != 0 && (uStyle & DT_SINGLELINE) == 0) {
    pango_layout_set_width(pLayout, nWidth * PANGO_SCALE);
    pango_layout_set_wrap(pLayout, PANGO_WRAP_WORD_CHAR);
  } else {
    pango_layout_set_single_paragraph_mode(pLayout, TRUE);
    if ((uStyle & DT_END_ELLIPSIS) != 0) {
      pango_layout_set_width(pLayout, nWidth * PANGO_SCALE);
      pango_layout_set_ellipsize(pLayout, PANGO_ELLIPSIZE_END);
    }
  }
  PangoRectangle ink;
  PangoRectangle logical;
  pango_layout_get_pixel_extents(pLayout, &ink, &logical);

  // Aligned by the logical box, as the text's advance and line height define it.
  double x = rc.left - logical.x;
  if ((uStyle & DT_CENTER) != 0) {
    x += (nWidth - logical.width) / 2.0;
  } else if ((uStyle & DT_RIGHT) != 0) {
    x += nWidth - logical.width;
  }
  double y = rc.top - logical.y;
  if ((uStyle & DT_VCENTER) != 0) {
    y += (nHeight - logical.height) / 2.0;
  } else if ((uStyle & DT_BOTTOM) != 0) {
    y += nHeight - logical.height;
  }

  cairo_save(m_pCairo);
  cairo_rectangle(m_pCairo, rc.left, rc.top, nWidth, nHeight);
  cairo_clip(m_pCairo);
  cairo_set_source_rgba(m_pCairo, ((dwColor >> 16) & 0xFF) / 255.0, ((dwColor >> 8) & 0xFF) / 255.0,
                        (dwColor & 0xFF) / 255.0, ((dwColor >> 24) & 0xFF) / 255.0);
  // Whole pixels: text that starts between pixels blurs.
  cairo_move_to(m_pCairo, static_cast<int>(x), static_cast<int>(y));
  pango_cairo_show_layout(m_pCairo, pLayout);
  cairo_restore(m_pCairo);
}

}  // namespace DuiLib
