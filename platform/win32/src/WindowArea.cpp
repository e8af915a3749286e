// The client-area widget type (see WindowArea.h).
#include "WindowArea.h"

namespace {

struct ZqArea {
  GtkFixed parent;
  GtkWidget* pFill;
};
struct ZqAreaClass {
  GtkFixedClass parentClass;
};

GType ZqAreaType();
#define ZQ_AREA(o) (G_TYPE_CHECK_INSTANCE_CAST((o), ZqAreaType(), ZqArea))

gpointer s_pParentClass = nullptr;

void NoPreferredSize(GtkWidget*, gint* pMinimum, gint* pNatural) {
  *pMinimum = 0;
  *pNatural = 0;
}

void Allocate(GtkWidget* pWidget, GtkAllocation* pAllocation) {
  GTK_WIDGET_CLASS(s_pParentClass)->size_allocate(pWidget, pAllocation);
  ZqArea* pArea = ZQ_AREA(pWidget);
  if (pArea->pFill && gtk_widget_get_visible(pArea->pFill)) {
    // With its own GDK window the children's coordinates start at the area's corner.
    GtkAllocation fill{0, 0, pAllocation->width, pAllocation->height};
    gtk_widget_size_allocate(pArea->pFill, &fill);
  }
}

void Remove(GtkContainer* pContainer, GtkWidget* pChild) {
  ZqArea* pArea = ZQ_AREA(pContainer);
  if (pArea->pFill == pChild) pArea->pFill = nullptr;
  GTK_CONTAINER_CLASS(s_pParentClass)->remove(pContainer, pChild);
}

void ClassInit(gpointer pClass, gpointer) {
  s_pParentClass = g_type_class_peek_parent(pClass);
  GtkWidgetClass* pWidgetClass = GTK_WIDGET_CLASS(pClass);
  pWidgetClass->get_preferred_width = NoPreferredSize;
  pWidgetClass->get_preferred_height = NoPreferredSize;
  pWidgetClass->size_allocate = Allocate;
  GTK_CONTAINER_CLASS(pClass)->remove = Remove;
}

void InstanceInit(GTypeInstance* pInstance, gpointer) {
  ZqArea* pArea = reinterpret_cast<ZqArea*>(pInstance);
  pArea->pFill = nullptr;
  gtk_widget_set_has_window(GTK_WIDGET(pArea), TRUE);
}

GType ZqAreaType() {
  static GType type = g_type_register_static_simple(
      GTK_TYPE_FIXED, "ZqWin32ClientArea", sizeof(ZqAreaClass), ClassInit, sizeof(ZqArea),
      InstanceInit, GTypeFlags(0));
  return type;
}

}  // namespace

GtkWidget* Win32NewClientArea() {
  return GTK_WIDGET(g_object_new(ZqAreaType(), nullptr));
}

void Win32AreaSetFill(GtkWidget* pArea, GtkWidget* pFill) {
  ZqArea* pZq = ZQ_AREA(pArea);
  if (pZq->pFill) gtk_container_remove(GTK_CONTAINER(pArea), pZq->pFill);
  pZq->pFill = pFill;
  if (pFill) {
    gtk_fixed_put(GTK_FIXED(pArea), pFill, 0, 0);
    gtk_widget_show(pFill);
    gtk_widget_queue_resize(pArea);
  }
}
