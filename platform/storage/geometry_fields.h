// Makes the values of the geometry layer usable as stored fields. They come back bit for bit.
#pragma once

class BBox;
class ZmoFields;
class ZuGeMatrix2d;
class ZuGeMatrix3d;
class ZuGePlane;
class ZuGePoint2d;
class ZuGePoint3d;
class ZuGeVector2d;
class ZuGeVector3d;

void ZmoFieldsOf(ZmoFields& f, ZuGePoint2d& point);
void ZmoFieldsOf(ZmoFields& f, ZuGePoint3d& point);
void ZmoFieldsOf(ZmoFields& f, ZuGeVector2d& vector);
void ZmoFieldsOf(ZmoFields& f, ZuGeVector3d& vector);
void ZmoFieldsOf(ZmoFields& f, ZuGeMatrix2d& matrix);
void ZmoFieldsOf(ZmoFields& f, ZuGeMatrix3d& matrix);
void ZmoFieldsOf(ZmoFields& f, ZuGePlane& plane);
void ZmoFieldsOf(ZmoFields& f, BBox& box);
